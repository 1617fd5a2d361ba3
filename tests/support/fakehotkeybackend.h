#ifndef NUMBRAVA_FAKEHOTKEYBACKEND_H
#define NUMBRAVA_FAKEHOTKEYBACKEND_H

#include "hotkeybackend.h"

#include <QList>
#include <QPair>
#include <QSet>

// Stands in for the system's hot-key service. Like Windows it refuses a
// combination that is already held, whoever asks; it records every call and
// can be told to refuse claims or releases. Its native events are
// FakeHotKeyBackend::Message records of type FakeHotKeyBackend::EventType.
class FakeHotKeyBackend : public HotKeyBackend
{
public:
    using Pair = QPair<quint32, quint32>;

    struct Message
    {
        quint32 nativeKey;
        quint32 nativeMods;
    };
    static const QByteArray EventType;

    bool claim(quint32 nativeKey, quint32 nativeMods) override;
    bool release(quint32 nativeKey, quint32 nativeMods) override;
    bool decode(const QByteArray &eventType, void *message, quint32 *pNativeKey,
                quint32 *pNativeMods) override;

    // Every claim and release asked for, in order.
    QList<Pair> m_claims;
    QList<Pair> m_releases;
    // What the "system" has granted and not taken back.
    QSet<Pair> m_held;
    bool m_bRefuseClaims = false;
    bool m_bRefuseReleases = false;
    // Native events seen, hot-key or not: the filter asks about every one.
    int m_nDecodeCalls = 0;
};

#endif // NUMBRAVA_FAKEHOTKEYBACKEND_H

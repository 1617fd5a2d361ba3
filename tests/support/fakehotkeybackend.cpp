/*
 * Claims and releases work on one set of held pairs, so a granted pair is refused until a release
 * takes it out.
 */
#include "fakehotkeybackend.h"

const QByteArray FakeHotKeyBackend::EventType("numbrava_fake_hotkey_message");

bool FakeHotKeyBackend::claim(quint32 nativeKey, quint32 nativeMods)
{
    const Pair pair(nativeKey, nativeMods);
    // Logged before the outcome is decided, so refused claims are listed too.
    m_claims.append(pair);
    if (m_bRefuseClaims || m_held.contains(pair)) {
        return false;
    }
    m_held.insert(pair);
    return true;
}

bool FakeHotKeyBackend::release(quint32 nativeKey, quint32 nativeMods)
{
    const Pair pair(nativeKey, nativeMods);
    m_releases.append(pair);
    if (m_bRefuseReleases) {
        return false;
    }
    // False for a pair not held, such as on a second release.
    return m_held.remove(pair);
}

bool FakeHotKeyBackend::decode(const QByteArray &eventType, void *message, quint32 *pNativeKey,
                               quint32 *pNativeMods)
{
    ++m_nDecodeCalls;
    // The type must match before the cast; otherwise both outputs stay untouched.
    if (eventType != EventType) {
        return false;
    }
    const Message *pMessage = static_cast<const Message *>(message);
    *pNativeKey = pMessage->nativeKey;
    *pNativeMods = pMessage->nativeMods;
    return true;
}

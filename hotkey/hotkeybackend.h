#ifndef NUMBRAVA_HOTKEYBACKEND_H
#define NUMBRAVA_HOTKEYBACKEND_H

#include <QByteArray>
#include <QtGlobal>

#include <memory>

// The system's hot-key service as the shortcuts see it. A combination is named
// by the pair of keytranslation.h (virtual-key code, MOD_ flags) whatever the
// windowing system, and every call runs on the GUI thread.
class HotKeyBackend
{
public:
    virtual ~HotKeyBackend() = default;

    // Asks the system to deliver the combination to this process; false when
    // it refuses, for instance because someone already holds it.
    virtual bool claim(quint32 nativeKey, quint32 nativeMods) = 0;

    // Gives a claimed combination back; false when the system refuses.
    virtual bool release(quint32 nativeKey, quint32 nativeMods) = 0;

    // True when the native event, as handed to a native event filter, is the
    // press of a claimed combination; its pair is then written out.
    virtual bool decode(const QByteArray &eventType, void *message, quint32 *pNativeKey,
                        quint32 *pNativeMods) = 0;
};

// The back end of the windowing system the application runs on.
std::unique_ptr<HotKeyBackend> createPlatformHotKeyBackend();

// The back ends, one per file; a build holds only those of its platform.
std::unique_ptr<HotKeyBackend> createWindowsHotKeyBackend();
std::unique_ptr<HotKeyBackend> createX11HotKeyBackend();
std::unique_ptr<HotKeyBackend> createNoHotKeyBackend();
// The desktop portal's global shortcuts; where the session bus offers none,
// the fallback serves (nullptr: every combination is refused).
std::unique_ptr<HotKeyBackend> createPortalHotKeyBackend(std::unique_ptr<HotKeyBackend> pFallback);

#endif // NUMBRAVA_HOTKEYBACKEND_H

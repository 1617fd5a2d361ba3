#include "mynativeeventfilter.h"

#include "hotkeybackend.h"
#include "qxtglobalshortcut_p.h"

MyNativeEventFilter hotKeyFilter;

bool MyNativeEventFilter::nativeEventFilter(const QByteArray &eventType, void *message, long *)
{
    HotKeyBackend *pBackend = QxtGlobalShortcutPrivate::backend();
    quint32 nativeKey = 0;
    quint32 nativeMods = 0;
    if (pBackend && pBackend->decode(eventType, message, &nativeKey, &nativeMods)) {
        QxtGlobalShortcutPrivate::activateNative(nativeKey, nativeMods);
    }
    // The toolkit goes on with the event, whatever it was.
    return false;
}

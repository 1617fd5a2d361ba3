#include "mynativeeventfilter.h"

#include "hotkeybackend.h"
#include "qxtglobalshortcut_p.h"

// Never destroyed. The base class's destructor asks the toolkit for the
// thread's event dispatcher; run among the static destructors at exit, after
// the toolkit has dropped the main thread's data, it makes the toolkit adopt
// the main thread anew, which on Windows touches the toolkit's own list of
// adopted threads, destroyed by then: a crash on every exit.
MyNativeEventFilter &hotKeyFilter = *new MyNativeEventFilter;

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

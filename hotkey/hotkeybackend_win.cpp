#include "hotkeybackend.h"

#include <windows.h>

namespace {

// The identifier of a registration: Windows wants one per hot key and hands it
// back only in WM_HOTKEY's wParam, which the decoder does not need.
int hotKeyId(quint32 nativeKey, quint32 nativeMods)
{
    return static_cast<int>(nativeKey ^ nativeMods);
}

// RegisterHotKey without a window: the registration belongs to the GUI thread
// and WM_HOTKEY arrives as a thread message, which Qt's event dispatcher hands
// to the native event filters.
class WindowsHotKeyBackend : public HotKeyBackend
{
public:
    bool claim(quint32 nativeKey, quint32 nativeMods) override
    {
        return RegisterHotKey(nullptr, hotKeyId(nativeKey, nativeMods), nativeMods, nativeKey) != 0;
    }

    bool release(quint32 nativeKey, quint32 nativeMods) override
    {
        return UnregisterHotKey(nullptr, hotKeyId(nativeKey, nativeMods)) != 0;
    }

    bool decode(const QByteArray &, void *message, quint32 *pNativeKey,
                quint32 *pNativeMods) override
    {
        const MSG *pMsg = static_cast<const MSG *>(message);
        if (pMsg->message != WM_HOTKEY) {
            return false;
        }
        // lParam carries the MOD_ flags in its low word, the virtual key in
        // the high word.
        const quint32 lParam = static_cast<quint32>(pMsg->lParam);
        *pNativeKey = (lParam >> 16) & 0xFFFF;
        *pNativeMods = lParam & 0xFFFF;
        return true;
    }
};

} // namespace

std::unique_ptr<HotKeyBackend> createWindowsHotKeyBackend()
{
    return std::make_unique<WindowsHotKeyBackend>();
}

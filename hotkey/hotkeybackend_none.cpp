#include "hotkeybackend.h"

namespace {

// For windowing systems without a hot-key service this program can use, such
// as Wayland: every combination is refused, so the shortcut logs it and the
// program goes on without the system-wide key.
class NoHotKeyBackend : public HotKeyBackend
{
public:
    bool claim(quint32, quint32) override { return false; }
    bool release(quint32, quint32) override { return false; }
    bool decode(const QByteArray &, void *, quint32 *, quint32 *) override { return false; }
};

} // namespace

std::unique_ptr<HotKeyBackend> createNoHotKeyBackend()
{
    return std::make_unique<NoHotKeyBackend>();
}

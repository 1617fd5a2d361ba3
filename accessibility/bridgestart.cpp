#include "bridgestart.h"

#include <QtGlobal>

#ifdef Q_OS_LINUX
#include <QAccessible>
#include <QEvent>
#include <QGuiApplication>
#include <qpa/qplatformnativeinterface.h>

#include <memory>

namespace {

// Drops the queued calls made to the link while it was built, and stands
// down when its own event, posted after them, arrives.
class EarlyCheckFilter : public QObject
{
public:
    explicit EarlyCheckFilter(QObject *pParent)
        : QObject(pParent)
    {
    }

    static QEvent::Type doneType()
    {
        static const auto type = QEvent::Type(QEvent::registerEventType());
        return type;
    }

protected:
    bool eventFilter(QObject *pWatched, QEvent *pEvent) override
    {
        if (pWatched == this && pEvent->type() == doneType()) {
            QCoreApplication::instance()->removeEventFilter(this);
            deleteLater();
            return true;
        }
        return pEvent->type() == QEvent::MetaCall && pWatched->inherits("QSpiAccessibleBridge");
    }
};

// The bus's address on the X root window, where the link takes it at once and
// needs its early check to build its side.
bool busOnRootWindow()
{
    QPlatformNativeInterface *pNative = QGuiApplication::platformNativeInterface();
    if (!pNative)
        return false;
    const std::unique_ptr<QByteArray> pAddress(static_cast<QByteArray *>(
        pNative->nativeResourceForIntegration(QByteArrayLiteral("AtspiBus"))));
    return pAddress && !pAddress->isEmpty();
}

} // namespace

void startAccessibilityBridge()
{
    if (busOnRootWindow())
        return;
    auto *pFilter = new EarlyCheckFilter(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(pFilter);
    // Asking makes the link now, so its early check is queued before the
    // filter's own event.
    QAccessible::isActive();
    QCoreApplication::postEvent(pFilter, new QEvent(EarlyCheckFilter::doneType()));
}

#else

void startAccessibilityBridge() {}

#endif

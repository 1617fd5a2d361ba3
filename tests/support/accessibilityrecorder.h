#ifndef NUMBRAVA_ACCESSIBILITYRECORDER_H
#define NUMBRAVA_ACCESSIBILITYRECORDER_H

#include <QAccessible>
#include <QString>
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <vector>

// Stands in for a screen reader: switches the platform's accessibility on,
// as a reader's arrival does, and records every event the program raises,
// with what the object it names said at that moment.
class AccessibilityRecorder
{
public:
    struct Event
    {
        QAccessible::Event type;
        QObject *object;
        int nChild;
        QString name;
        QString description;
    };

    AccessibilityRecorder()
    {
        events().clear();
        QAccessible::installUpdateHandler(record);
        setActive(true);
    }
    ~AccessibilityRecorder()
    {
        setActive(false);
        QAccessible::installUpdateHandler(nullptr);
    }

    static void setActive(bool bActive)
    {
        QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(bActive);
    }

    static std::vector<Event> &events()
    {
        static std::vector<Event> recorded;
        return recorded;
    }

private:
    static void record(QAccessibleEvent *event)
    {
        QAccessibleInterface *pInterface = event->accessibleInterface();
        events().push_back({event->type(), event->object(), event->child(),
                            pInterface ? pInterface->text(QAccessible::Name) : QString(),
                            pInterface ? pInterface->text(QAccessible::Description) : QString()});
    }
};

#endif // NUMBRAVA_ACCESSIBILITYRECORDER_H

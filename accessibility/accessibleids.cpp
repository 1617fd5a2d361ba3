#include "accessibleids.h"

#include <QAccessible>
#include <QRect>
#include <QString>

namespace {

// Holds an id and nothing else; a screen reader never reaches it.
class IdPlaceholder : public QAccessibleInterface
{
public:
    bool isValid() const override { return true; }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override { return nullptr; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text) const override { return QString(); }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override { return QRect(); }
    QAccessible::Role role() const override { return QAccessible::NoRole; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.invisible = true;
        return state;
    }
};

} // namespace

void retireAccessibleIds()
{
    // Without a screen reader Qt makes no accessible objects to confuse.
    if (!QAccessible::isActive())
        return;
    // One placeholder at a time: the new one takes the id made last before
    // the old one frees its own, which is then older than the newest id.
    static QAccessible::Id s_nPlaceholder = 0;
    const QAccessible::Id nOld = s_nPlaceholder;
    s_nPlaceholder = QAccessible::registerAccessibleInterface(new IdPlaceholder);
    if (nOld != 0)
        QAccessible::deleteAccessibleInterface(nOld);
}

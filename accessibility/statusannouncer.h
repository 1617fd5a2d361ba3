#ifndef NUMBRAVA_STATUSANNOUNCER_H
#define NUMBRAVA_STATUSANNOUNCER_H

#include <QAccessibleObject>
#include <QObject>
#include <QString>

class QStatusBar;

// Speaks short news through a screen reader: the status line's messages,
// what a step did, the board on request. A screen reader hears it as a
// notification of the status bar, which Orca speaks in a few words,
// wherever the keyboard is: by its text alone (Orca 43), or after the word
// "notification" (Orca 48). Nothing on the screen changes, and
// while no screen reader runs nothing is done at all.
class StatusAnnouncer : public QObject
{
    Q_OBJECT

public:
    explicit StatusAnnouncer(QStatusBar *pStatusBar);

    // Lets Qt build the accessible side of every announcer; once per program.
    static void installFactory();

    QStatusBar *statusBar() const;
    QString text() const { return m_text; }

public slots:
    // What is said in one turn of the event loop is spoken as one: a screen
    // reader cuts a notification short when the next one comes.
    void say(const QString &text);

private slots:
    void speak();

private:
    QString m_text;
    QString m_pending;
};

// The announcer as a screen reader finds it: a notification inside the status
// bar, named by what it says last.
class StatusAnnouncerAccessible : public QAccessibleObject
{
public:
    explicit StatusAnnouncerAccessible(StatusAnnouncer *pAnnouncer);

    QAccessibleInterface *parent() const override;
    QAccessibleInterface *child(int nIndex) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface *pChild) const override;
    QString text(QAccessible::Text t) const override;
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;

private:
    StatusAnnouncer *announcer() const;
};

#endif // NUMBRAVA_STATUSANNOUNCER_H

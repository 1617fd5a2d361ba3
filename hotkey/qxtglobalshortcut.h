#ifndef NUMBRAVA_QXTGLOBALSHORTCUT_H
#define NUMBRAVA_QXTGLOBALSHORTCUT_H

#include <QKeySequence>
#include <QObject>

#include <memory>

class QxtGlobalShortcutPrivate;

// One key combination bound system-wide: while the system accepts the binding,
// pressing the combination in any application emits activated(). Create and
// rebind shortcuts on the GUI thread while the application object exists. When
// it ends, every binding ends with it; a shortcut may outlive it and is then
// bound to nothing.
class QxtGlobalShortcut : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool enabled READ isEnabled WRITE setEnabled)
    Q_PROPERTY(QKeySequence shortcut READ shortcut WRITE setShortcut)

public:
    explicit QxtGlobalShortcut(QObject *parent = nullptr);
    // Binds the sequence at once; a refusal is only logged.
    explicit QxtGlobalShortcut(const QKeySequence &shortcut, QObject *parent = nullptr);
    ~QxtGlobalShortcut() override;

    // The requested one-key sequence, also while the system refuses it; empty
    // when nothing is bound.
    QKeySequence shortcut() const;
    // Releases the current combination, then binds the first key of the
    // sequence; false when the system refuses it.
    bool setShortcut(const QKeySequence &shortcut);

    bool isEnabled() const;

    // What the shortcut does, for desktops that show their global shortcuts
    // to the user (the Wayland portal). Set it before the event loop runs
    // again after binding.
    QString description() const;
    void setDescription(const QString &description);

public slots:
    // A disabled shortcut keeps its binding, so the key stays captured, but
    // emits nothing.
    void setEnabled(bool enabled = true);
    void setDisabled(bool disabled = true);

signals:
    void activated();
    // The system did not grant the combination after all (a desktop that
    // answers later); the key then works only where the application takes
    // it itself.
    void refused();

private:
    // The bookkeeping unbinds every shortcut when the application ends.
    friend class QxtGlobalShortcutPrivate;

    std::unique_ptr<QxtGlobalShortcutPrivate> privatePart;
};

#endif // NUMBRAVA_QXTGLOBALSHORTCUT_H

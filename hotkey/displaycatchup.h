#ifndef NUMBRAVA_DISPLAYCATCHUP_H
#define NUMBRAVA_DISPLAYCATCHUP_H

#include <QObject>

// Tells when the toolkit has caught up with the display: everything the
// display server (the X server, the Wayland compositor) sent the program
// before start() has then been read and converted into the toolkit's queue
// of window-system events, keys included, in its order. Something that
// reaches the program apart from the display's stream, as the desktop
// portal's shortcut does over the session bus, may overtake keys the
// display sent before it; they are in that queue once caughtUp() comes.
// This one knows no display stream and says so at once; the platforms'
// own follow the stream. Lives on the GUI thread.
class DisplayCatchUp : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

public slots:
    // caughtUp() follows; calls made while it is on its way share it.
    virtual void start();

signals:
    void caughtUp();
};

// The one of the platform the application runs on.
DisplayCatchUp *createDisplayCatchUp(QObject *pParent);

// One file each.
DisplayCatchUp *createX11DisplayCatchUp(QObject *pParent);
DisplayCatchUp *createWaylandDisplayCatchUp(QObject *pParent);

#endif // NUMBRAVA_DISPLAYCATCHUP_H

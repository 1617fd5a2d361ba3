#ifndef NUMBRAVA_MYNATIVEEVENTFILTER_H
#define NUMBRAVA_MYNATIVEEVENTFILTER_H

#include <QAbstractNativeEventFilter>

// Watches the GUI thread's native event stream for hot-key presses and hands
// each one to the shortcuts. It never consumes an event.
class MyNativeEventFilter : public QAbstractNativeEventFilter
{
public:
    bool nativeEventFilter(const QByteArray &eventType, void *message, long *result) override;
};

// The program's one filter. It exists from static initialisation on and is
// installed only while a QxtGlobalShortcut lives.
extern MyNativeEventFilter &hotKeyFilter;

#endif // NUMBRAVA_MYNATIVEEVENTFILTER_H

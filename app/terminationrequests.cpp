#include "terminationrequests.h"

#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The handler may only write to a descriptor and set a flag; the event loop
// reads the other end, the start's waits look at the flag.
int signalPipe[2] = {-1, -1};
volatile std::sig_atomic_t bRequested = 0;
constexpr int handledSignals[] = {SIGTERM, SIGHUP, SIGINT};

void onSignal(int)
{
    bRequested = 1;
    const char byte = 1;
    // A full pipe already holds a request; nothing more to tell.
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[0], &byte, 1);
}

} // namespace

void TerminationRequests::install()
{
    if (signalPipe[0] >= 0 ||
        ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, signalPipe) != 0)
        return;
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int nSignal : handledSignals)
        ::sigaction(nSignal, &action, nullptr);
}

bool TerminationRequests::requested()
{
    return bRequested != 0;
}

TerminationRequests::TerminationRequests(QObject *parent)
    : QObject(parent)
{
    install();
    if (signalPipe[1] < 0)
        return;
    m_pNotifier = new QSocketNotifier(signalPipe[1], QSocketNotifier::Read, this);
    connect(m_pNotifier, SIGNAL(activated(int)), this, SLOT(onReadable()));
}

void TerminationRequests::onReadable()
{
    char bytes[16];
    while (::read(signalPipe[1], bytes, sizeof bytes) > 0) {}
    emit received();
}

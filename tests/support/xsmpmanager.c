/*
 * A small X session manager (XSMP, through libSM) for the tests: it serves
 * one session on this machine's local transport only and is driven line by
 * line on its standard input.
 *
 *   It prints "SESSION_MANAGER=<id>" once it listens, then one line for
 *   each client event: "registered", "interact", "saved <0|1>", "closed".
 *   "checkpoint" asks every client to save the session and go on
 *   (SaveYourself of both kinds, shutdown False, any interaction allowed,
 *   then SaveComplete); "shutdown" asks them to save for a logout (shutdown
 *   True), after which they are told to die.
 */
#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>

#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#define MAX_CLIENTS 8

/* Clients that have registered, which are the ones ask_all() writes to. A NULL slot is free. The
   index is unrelated to the one in connections, which is filled earlier, when the ICE connection
   is accepted. */
static SmsConn clients[MAX_CLIENTS];
static IceConn connections[MAX_CLIENTS];
/* Set by ask_all() and read when a client reports its save done, to choose between telling it to
   die and letting it go on. */
static int shutting_down;

static void say(const char *line)
{
    fputs(line, stdout);
    fputc('\n', stdout);
    /* Standard output is fully buffered on a pipe, so without the flush a reader waiting for the
       line would not see it. */
    fflush(stdout);
}

static void forget(SmsConn sms)
{
    for (int i = 0; i < MAX_CLIENTS; ++i) {
        if (clients[i] == sms) {
            clients[i] = NULL;
            return;
        }
    }
}

/* Every client gets a fresh id, even one that names an id from an earlier session. The callback
   owns previous_id and frees it; free() accepts the NULL of a new client. */
static Status register_client(SmsConn sms, SmPointer data, char *previous_id)
{
    (void)data;
    free(previous_id);
    char *id = SmsGenerateClientID(sms);
    if (!id)
        return 0;
    SmsRegisterClientReply(sms, id);
    free(id);
    for (int i = 0; i < MAX_CLIENTS; ++i) {
        if (!clients[i]) {
            clients[i] = sms;
            break;
        }
    }
    say("registered");
    return 1;
}

static void interact_request(SmsConn sms, SmPointer data, int dialog_type)
{
    (void)data;
    (void)dialog_type;
    say("interact");
    /* Permission is given at once, without a queue, so several clients may interact at the same
       time. */
    SmsInteract(sms);
}

static void interact_done(SmsConn sms, SmPointer data, Bool cancel_shutdown)
{
    (void)sms;
    (void)data;
    (void)cancel_shutdown;
}

/* A save that a client asks for itself is sent back to that client alone, with its own parameters,
   even when it asked for a global one. */
static void save_yourself_request(SmsConn sms, SmPointer data, int save_type, Bool shutdown,
                                  int interact_style, Bool fast, Bool global)
{
    (void)data;
    (void)global;
    SmsSaveYourself(sms, save_type, shutdown, interact_style, fast);
}

static void save_yourself_phase2_request(SmsConn sms, SmPointer data)
{
    (void)data;
    /* Phase 2 is granted immediately rather than after the other clients have finished their first
       phase. */
    SmsSaveYourselfPhase2(sms);
}

static void save_yourself_done(SmsConn sms, SmPointer data, Bool success)
{
    (void)data;
    say(success ? "saved 1" : "saved 0");
    if (shutting_down)
        SmsDie(sms);
    else
        SmsSaveComplete(sms);
}

static void close_connection(SmsConn sms, SmPointer data, int count, char **reasons)
{
    (void)data;
    /* The ICE connection has to be fetched first, because SmsCleanUp() frees sms but leaves the
       connection under it open. */
    IceConn ice = SmsGetIceConnection(sms);
    SmFreeReasons(count, reasons);
    forget(sms);
    SmsCleanUp(sms);
    /* Without this, IceCloseConnection() could negotiate the shutdown with the peer instead of
       closing at once. */
    IceSetShutdownNegotiation(ice, False);
    IceCloseConnection(ice);
    /* The main loop polls whatever is in this table, so the closed connection must leave it. The
       pointer is only compared here, not followed. */
    for (int i = 0; i < MAX_CLIENTS; ++i) {
        if (connections[i] == ice)
            connections[i] = NULL;
    }
    say("closed");
}

/* The properties are dropped, but the callback owns them: each one is freed, then the array that
   held them. This is why get_properties() answers with an empty list. */
static void set_properties(SmsConn sms, SmPointer data, int count, SmProp **props)
{
    (void)sms;
    (void)data;
    for (int i = 0; i < count; ++i)
        SmFreeProperty(props[i]);
    free(props);
}

static void delete_properties(SmsConn sms, SmPointer data, int count, char **names)
{
    (void)sms;
    (void)data;
    for (int i = 0; i < count; ++i)
        free(names[i]);
    free(names);
}

static void get_properties(SmsConn sms, SmPointer data)
{
    (void)data;
    SmsReturnProperties(sms, 0, NULL);
}

/* libSM calls this for each new client before it registers. Each bit in the mask announces a
   callback filled in below, so the two lists must be changed together. */
static Status new_client(SmsConn sms, SmPointer data, unsigned long *mask, SmsCallbacks *callbacks,
                         char **failure)
{
    (void)sms;
    (void)data;
    (void)failure;
    memset(callbacks, 0, sizeof *callbacks);
    callbacks->register_client.callback = register_client;
    callbacks->interact_request.callback = interact_request;
    callbacks->interact_done.callback = interact_done;
    callbacks->save_yourself_request.callback = save_yourself_request;
    callbacks->save_yourself_phase2_request.callback = save_yourself_phase2_request;
    callbacks->save_yourself_done.callback = save_yourself_done;
    callbacks->close_connection.callback = close_connection;
    callbacks->set_properties.callback = set_properties;
    callbacks->delete_properties.callback = delete_properties;
    callbacks->get_properties.callback = get_properties;
    *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask |
        SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask |
        SmsSaveYourselfDoneProcMask | SmsCloseConnectionProcMask | SmsSetPropertiesProcMask |
        SmsDeletePropertiesProcMask | SmsGetPropertiesProcMask;
    return 1;
}

/* Only clients of this machine's local transport may join, without a cookie. */
static Bool local_host_only(char *host)
{
    return strncmp(host, "local/", 6) == 0;
}

static void ask_all(Bool shutdown)
{
    /* Set before any message goes out, so that each answer is judged by the command that caused
       it. */
    shutting_down = shutdown;
    for (int i = 0; i < MAX_CLIENTS; ++i) {
        if (clients[i])
            SmsSaveYourself(clients[i], SmSaveBoth, shutdown, SmInteractStyleAny, False);
    }
}

int main(void)
{
    char error[256] = "";
    if (!SmsInitialize("numbrava-tests", "1.0", new_client, NULL, local_host_only, sizeof error,
                       error)) {
        fprintf(stderr, "SmsInitialize: %s\n", error);
        return 1;
    }
    int count = 0;
    IceListenObj *listeners = NULL;
    if (!IceListenForConnections(&count, &listeners, sizeof error, error)) {
        fprintf(stderr, "IceListenForConnections: %s\n", error);
        return 1;
    }
    const char *local_id = NULL;
    for (int i = 0; i < count; ++i) {
        /* The ICE connection and the XSMP protocol on it are authenticated separately, so the
           check given to SmsInitialize() is needed on every listener too. */
        IceSetHostBasedAuthProc(listeners[i], local_host_only);
        char *id = IceGetListenConnectionString(listeners[i]);
        /* The first local address wins. The string is kept, not freed, since it is printed below. */
        if (!local_id && id && strncmp(id, "local/", 6) == 0)
            local_id = id;
    }
    if (!local_id) {
        fputs("no local transport\n", stderr);
        return 1;
    }
    printf("SESSION_MANAGER=%s\n", local_id);
    fflush(stdout);

    for (;;) {
        /* Rebuilt on each round as standard input, then up to 16 listeners, then the open
           connections. With two listeners, first_listener is 1 and first_connection is 3; if slots
           0 and 2 are in use, they take entries 3 and 4, and connection_at holds 0 and 2. */
        struct pollfd fds[1 + 16 + MAX_CLIENTS];
        int n = 0;
        fds[n].fd = STDIN_FILENO;
        fds[n++].events = POLLIN;
        const int first_listener = n;
        for (int i = 0; i < count && i < 16; ++i) {
            fds[n].fd = IceGetListenConnectionNumber(listeners[i]);
            fds[n++].events = POLLIN;
        }
        const int first_connection = n;
        int connection_at[MAX_CLIENTS];
        for (int i = 0; i < MAX_CLIENTS; ++i) {
            if (connections[i]) {
                connection_at[n - first_connection] = i;
                fds[n].fd = IceConnectionNumber(connections[i]);
                fds[n++].events = POLLIN;
            }
        }
        /* A failed poll(), such as one interrupted by a signal, leaves no usable revents, so the
           round starts again. */
        if (poll(fds, (nfds_t)n, -1) < 0)
            continue;

        /* A closed pipe may report only POLLHUP; fgets() then finds the end of the input and the
           manager exits. */
        if (fds[0].revents & (POLLIN | POLLHUP)) {
            char line[64];
            if (!fgets(line, sizeof line, stdin))
                return 0;
            if (strncmp(line, "checkpoint", 10) == 0)
                ask_all(False);
            else if (strncmp(line, "shutdown", 8) == 0)
                ask_all(True);
        }
        for (int k = first_listener; k < first_connection; ++k) {
            if (!(fds[k].revents & POLLIN))
                continue;
            IceAcceptStatus status;
            IceConn ice = IceAcceptConnection(listeners[k - first_listener], &status);
            if (!ice || status != IceAcceptSuccess)
                continue;
            /* The connection's own set-up runs to its end before play. */
            while (IceConnectionStatus(ice) == IceConnectPending) {
                /* Accepting only starts the handshake. These calls carry it on, including the host
                   check, until the status leaves pending or the connection breaks. */
                if (IceProcessMessages(ice, NULL, NULL) == IceProcessMessagesIOError)
                    break;
            }
            if (IceConnectionStatus(ice) != IceConnectAccepted) {
                IceCloseConnection(ice);
                continue;
            }
            for (int i = 0; i < MAX_CLIENTS; ++i) {
                if (!connections[i]) {
                    connections[i] = ice;
                    break;
                }
            }
        }
        /* Only entries that were polled are visited, so a connection accepted just above waits for
           the next round. */
        for (int k = first_connection; k < n; ++k) {
            if (!(fds[k].revents & (POLLIN | POLLHUP)))
                continue;
            const int i = connection_at[k - first_connection];
            /* Processing messages is what runs the callbacks above. An I/O error here means the
               client went away without an orderly close, so close_connection() did not report it
               and "closed" is printed here instead. */
            if (connections[i] &&
                IceProcessMessages(connections[i], NULL, NULL) == IceProcessMessagesIOError) {
                IceSetShutdownNegotiation(connections[i], False);
                IceCloseConnection(connections[i]);
                connections[i] = NULL;
                say("closed");
            }
        }
    }
}

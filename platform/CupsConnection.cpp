// The print server asked through libcups, request by request, so that nothing is sent after a
// print was given up: libcups would reconnect and send again by itself inside its own
// request loops.
#include "platform/CupsConnection.h"

#include <QByteArray>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace platform {

namespace {

std::mutex g_terminalLock;
QByteArray g_terminal; // empty: the process's own

} // namespace

void CupsApi::SetTerminal(const QString& device)
{
    const std::lock_guard<std::mutex> guard(g_terminalLock);
    g_terminal = device.toLocal8Bit();
}

namespace cupsdetail {

namespace {

// The passwords the user gave this thread's libcups.
thread_local int g_passwordsGiven = 0;

QByteArray TerminalDevice()
{
    const std::lock_guard<std::mutex> guard(g_terminalLock);
    return g_terminal.isEmpty() ? QByteArrayLiteral("/dev/tty") : g_terminal;
}

// The password typed on the terminal after libcups' prompt, unechoed, as lp asks for it (first:
// after a line that says the server asks); empty when there is no terminal, nothing was typed,
// or the print was stopped meanwhile: the wait looks at the stop every few milliseconds, so
// Ctrl+C ends it at once.
std::string AskOnTerminal(const char* prompt, const PrintWatch& watch, bool first)
{
    const int fd = ::open(TerminalDevice().constData(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return {};
    if (first) {
        std::fprintf(stderr, "Quarno: the print server %s asks for a user name and password (Ctrl+C stops the print).\n",
                     cupsServer());
        std::fflush(stderr);
    }
    termios before{};
    const bool quiet = tcgetattr(fd, &before) == 0;
    if (quiet) {
        termios silent = before;
        silent.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(fd, TCSAFLUSH, &silent);
    }
    const QByteArray shown = QByteArray(prompt) + " "; // as lp shows it
    [[maybe_unused]] ssize_t written = ::write(fd, shown.constData(), size_t(shown.size()));
    std::string typed;
    bool ended = false;
    while (!ended && !watch.GivenUp()) {
        pollfd wait{fd, POLLIN, 0};
        const int ready = ::poll(&wait, 1, 20);
        if (ready < 0 && errno != EINTR)
            break;
        if (ready <= 0)
            continue;
        char c = 0;
        if (::read(fd, &c, 1) != 1)
            break;
        if (c == '\n' || c == '\r')
            ended = true;
        else
            typed += c;
    }
    if (quiet)
        tcsetattr(fd, TCSAFLUSH, &before);
    written = ::write(fd, "\n", 1);
    ::close(fd);
    if (ended && !watch.GivenUp())
        return typed;
    std::fill(typed.begin(), typed.end(), '\0');
    return {};
}

// libcups' question for a password, on the thread of a connection. The program never reads the
// terminal for a print with a window on show: it answers with none, so the server's refusal
// comes at once and the print's Cancel is never held up.
const char* AnswerPassword(const char* prompt, http_t*, const char*, const char*, void* data)
{
    static thread_local std::string typed;
    std::fill(typed.begin(), typed.end(), '\0');
    typed.clear();
    auto* watch = static_cast<PrintWatch*>(data);
    if (!watch || watch->GivenUp())
        return nullptr;
    const bool first = !watch->PasswordAsked();
    watch->NotePasswordAsked();
    if (!watch->TerminalAllowed())
        return nullptr;
    typed = AskOnTerminal(prompt ? prompt : "Password?", *watch, first);
    if (typed.empty())
        return nullptr;
    ++g_passwordsGiven;
    return typed.c_str();
}

// Called by libcups after the silence bound without a byte: the wait ends.
int EndSilence(http_t*, void* data)
{
    auto* watch = static_cast<PrintWatch*>(data);
    if (!watch->Stopped())
        watch->SetSilent();
    return 0;
}

} // namespace

QString Text(const char* text) { return QString::fromUtf8(text ? text : ""); }

Connection::Connection(PrintWatch& watch, CupsAnswer& answer) : m_watch(watch)
{
    const QString server = Text(cupsServer());
    errno = 0;
    m_http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, watch.SilenceMs(),
                          watch.CancelFlag());
    if (!m_http) {
        const int error = errno;
        if (watch.Stopped()) {
            answer.status = CupsAnswer::Stopped;
        } else if (error == ETIMEDOUT) {
            watch.SetSilent();
            answer.status = CupsAnswer::Silent;
        } else {
            // The scheduler's socket or this machine's port: no server runs here.
            const bool local = server.startsWith(QLatin1Char('/')) || server == QLatin1String("localhost");
            answer.status = local ? CupsAnswer::NoServer : CupsAnswer::Failed;
            if (!local)
                answer.reason = QStringLiteral("cannot reach the print server ") + server;
        }
        return;
    }
    httpSetTimeout(m_http, watch.SilenceMs() / 1000.0, EndSilence, &watch);
    // libcups keeps its password callback for each thread.
    cupsSetPasswordCB2(AnswerPassword, &watch);
    Interruptible(true);
}

Connection::~Connection()
{
    if (!m_http)
        return;
    cupsSetPasswordCB2(AnswerPassword, nullptr);
    Interruptible(false);
    httpClose(m_http);
}

void Connection::Interruptible(bool yes)
{
    http_t* http = m_http;
    m_watch.SetInterrupt(yes ? std::function<void()>([http] { httpShutdown(http); }) : std::function<void()>());
}

http_status_t Connection::Send(ipp_t* request, const char* resource, size_t length)
{
    m_sent = false;
    if (m_watch.GivenUp())
        return HTTP_STATUS_ERROR;
    m_sent = true;
    Interruptible(false);
    const http_status_t status = cupsSendRequest(m_http, request, resource, length);
    Interruptible(true);
    return m_watch.GivenUp() ? HTTP_STATUS_ERROR : status;
}

ipp_t* Connection::Response(const char* resource)
{
    if (m_watch.GivenUp())
        return nullptr;
    ipp_t* response = cupsGetResponse(m_http, resource);
    if (m_watch.GivenUp()) {
        ippDelete(response);
        return nullptr;
    }
    return response;
}

ipp_t* Connection::Ask(ipp_t* request, const char* resource)
{
    ipp_t* response = nullptr;
    // A refusal for want of a password that libcups answered with one (typed, or its local
    // certificate) is asked again, as lp does: the server took none of the request. A password
    // refused again is asked for again; none given ends it.
    for (int given = g_passwordsGiven, unasked = 0;;) {
        http_status_t status = Send(request, resource, ippLength(request));
        if (status == HTTP_STATUS_CONTINUE) {
            response = Response(resource);
            status = httpGetStatus(m_http);
        }
        unasked = given == g_passwordsGiven ? unasked + 1 : 0;
        if (response || status != HTTP_STATUS_UNAUTHORIZED || m_watch.GivenUp() || unasked > 2)
            break;
        given = g_passwordsGiven;
    }
    ippDelete(request);
    return response;
}

void LastError(CupsAnswer& answer, const PrintWatch& watch, http_t* http)
{
    if (watch.Stopped()) {
        answer.status = CupsAnswer::Stopped;
        return;
    }
    if (watch.Silent()) {
        answer.status = CupsAnswer::Silent;
        return;
    }
    if (http && (httpError(http) != 0 || httpGetStatus(http) == HTTP_STATUS_ERROR)) {
        answer.status = CupsAnswer::Failed;
        answer.reason = QStringLiteral("the print server ended the connection without an answer");
        return;
    }
    const ipp_status_t status = cupsLastError();
    if (status == IPP_STATUS_ERROR_NOT_FOUND) {
        answer.status = CupsAnswer::Unknown;
        return;
    }
    answer.status = CupsAnswer::Failed;
    answer.error = Text(cupsLastErrorString());
    if (answer.error.trimmed().isEmpty() || status == IPP_STATUS_OK)
        answer.reason = QStringLiteral("the print server gave no answer");
}

void Refused(ipp_t* response, CupsAnswer& answer, const PrintWatch& watch, http_t* http)
{
    if (!watch.Stopped() && Unauthorized(response, http)) {
        answer.status = CupsAnswer::Failed;
        answer.reason = QStringLiteral("the print server asks for a user name and password");
        return;
    }
    if (watch.GivenUp() || !response) {
        LastError(answer, watch, http);
        // No answer says nothing about the printer, whatever libcups last noted.
        if (answer.status == CupsAnswer::Unknown) {
            answer.status = CupsAnswer::Failed;
            answer.reason = QStringLiteral("the print server gave no answer");
        }
        return;
    }
    answer.status = CupsAnswer::Failed;
    ipp_attribute_t* message = ippFindAttribute(response, "status-message", IPP_TAG_TEXT);
    answer.error = message ? Text(ippGetString(message, 0, nullptr)) : Text(ippErrorString(ippGetStatusCode(response)));
}

bool Succeeded(ipp_t* response) { return response && ippGetStatusCode(response) <= IPP_STATUS_OK_CONFLICTING; }

bool Unauthorized(ipp_t* response, http_t* http)
{
    if (response)
        return ippGetStatusCode(response) == IPP_STATUS_ERROR_NOT_AUTHORIZED;
    const http_status_t status = http ? httpGetStatus(http) : HTTP_STATUS_NONE;
    return status == HTTP_STATUS_UNAUTHORIZED || status == HTTP_STATUS_CUPS_AUTHORIZATION_CANCELED;
}

void AddIdentity(ipp_t* request, const QByteArray& uri)
{
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
}

ipp_t* JobRequest(ipp_op_t op, const QByteArray& uri, int job)
{
    ipp_t* request = ippNewRequest(op);
    AddIdentity(request, uri);
    ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", job);
    return request;
}

QByteArray PrinterUri(const QString& queue)
{
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/printers/%s",
                     queue.toUtf8().constData());
    return uri;
}

QStringList Strings(ipp_t* response, const char* name)
{
    QStringList values;
    for (ipp_attribute_t* a = ippFindAttribute(response, name, IPP_TAG_ZERO); a; a = ippFindNextAttribute(response, name, IPP_TAG_ZERO))
        for (int i = 0; i < ippGetCount(a); ++i)
            values << QString::fromUtf8(ippGetString(a, i, nullptr));
    return values;
}

int Integer(ipp_t* response, const char* name, int otherwise)
{
    ipp_attribute_t* a = ippFindAttribute(response, name, IPP_TAG_ZERO);
    return a ? ippGetInteger(a, 0) : otherwise;
}

} // namespace cupsdetail

} // namespace platform

#include "platform/CupsJobLookUp.h"

#include <QUuid>

#include <iterator>

namespace platform::cupsdetail {

QByteArray NewJobUuid() { return QByteArrayLiteral("urn:uuid:") + QUuid::createUuid().toByteArray(QUuid::WithoutBraces); }

bool CancelUnanswered(const PrintWatch& given, const JobLookUp& lookUp)
{
    PrintWatch watch(given.SilenceMs());
    CupsAnswer reached;
    Connection http(watch, reached);
    if (!http)
        return false;
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOBS);
    AddIdentity(request, lookUp.uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "not-completed");
    ippAddBoolean(request, IPP_TAG_OPERATION, "my-jobs", 1);
    static const char* const wanted[] = {"job-id", "job-uuid"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", int(std::size(wanted)), nullptr,
                  wanted);
    ipp_t* jobs = http.Ask(request, lookUp.resource.constData());
    // Each job's attributes form a group of their own, in any order; a job of another print, of
    // the same name and user or not, never carries this print's job-uuid.
    int id = 0, own = 0;
    bool ours = false;
    for (ipp_attribute_t* a = Succeeded(jobs) ? ippFirstAttribute(jobs) : nullptr; !own; a = ippNextAttribute(jobs)) {
        const char* name = a ? ippGetName(a) : nullptr;
        if (!a || ippGetGroupTag(a) != IPP_TAG_JOB || !name) {
            own = ours ? id : 0;
            id = 0;
            ours = false;
            if (!a)
                break;
        } else if (qstrcmp(name, "job-id") == 0) {
            id = ippGetInteger(a, 0);
        } else if (qstrcmp(name, "job-uuid") == 0) {
            ours = lookUp.uuid == ippGetString(a, 0, nullptr);
        }
    }
    ippDelete(jobs);
    if (own <= 0)
        return false;
    ipp_t* cancel = http.Ask(JobRequest(IPP_OP_CANCEL_JOB, lookUp.uri, own), lookUp.resource.constData());
    const bool cancelled = Succeeded(cancel);
    ippDelete(cancel);
    return cancelled;
}

} // namespace platform::cupsdetail

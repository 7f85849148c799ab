#pragma once
// A job the server may have made although the answer to its creation never came: found by the
// job-uuid the print gave its job-creation request, which no other print's job carries, and
// cancelled.
#include "platform/CupsConnection.h"

namespace platform::cupsdetail {

// The queue and the print a look-up is about.
struct JobLookUp {
    QByteArray uri, resource;
    QByteArray uuid; // "urn:uuid:…", made afresh for each print
};

// A job-uuid no other job of any print carries.
QByteArray NewJobUuid();

// After a job-creation request went out without its answer: the user's unfinished job on the
// queue that carries the print's job-uuid, on a fresh bounded connection that a stop does not
// cut short. True only when that job was found and cancelled; otherwise the server may still
// make it, or keep it, empty.
bool CancelUnanswered(const PrintWatch& given, const JobLookUp& lookUp);

} // namespace platform::cupsdetail

#pragma once

#include "platform/html/FormControls.h"
#include "platform/html/PageRequest.h"

#include <QByteArray>
#include <QUrl>

#include <optional>

// What a browser sends when a form is submitted: its successful controls, urlencoded in the page's encoding,
// as a GET query or a POST body to the form's action.
class FormSubmission {
public:
    // `submitter` is the control that sent the form (its own name and value go along), or -1 for none.
    // Nothing when the form's action is no http or https address.
    static std::optional<PageRequest> build(const ParsedHtml& page, const FormControls& controls, int formIndex,
                                            int submitter, const QUrl& baseUrl, const QByteArray& charset);

    // application/x-www-form-urlencoded, names and values in the given encoding.
    static QByteArray encode(const QList<std::pair<QString, QString>>& fields, const QByteArray& charset);
};

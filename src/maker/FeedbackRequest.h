#pragma once

#include <QString>

// The feedback form's request to the maker's feedback server, without the form: what is sent, where, and how the
// answer says that it arrived.
namespace FeedbackRequest {

// The user's text and the details of this copy, one a line (CR LF between them).
QString CommentText(const QString& feedback);

// The request for the e-mail address and the composed text: each value percent-encoded, so that what the user typed
// arrives as typed, each CR LF sent as "**", as the feedback server expects.
QString Address(const QString& email, const QString& comment);

// Whether the answer tells that the message arrived. `content` is the whole answer as it came, head and markup
// included: the server may put its mark anywhere in it.
bool Delivered(const QString& content);

} // namespace FeedbackRequest

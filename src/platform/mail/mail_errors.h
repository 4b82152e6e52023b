// The error numbers of the mail component that the sending route tells apart,
// and the one number of our own for every other failure (its description is
// libcurl's text).
#pragma once

#include <cstdint>

namespace mail {

// The server could not be reached: name, connection or time-out.
constexpr std::int32_t CannotConnect = static_cast<std::int32_t>(0x80040213);
// No sender, or no recipient the server accepted.
constexpr std::int32_t MissingData = static_cast<std::int32_t>(0x8004020D);
// The server refused the login while sending.
constexpr std::int32_t LoginRefused = static_cast<std::int32_t>(0x80040211);
// A sender, reply-to or recipient that is not a mail address; the
// description is the address as shown by shownAddress.
constexpr std::int32_t BadAddress = static_cast<std::int32_t>(0x80040221);
// The whole message went to the server, which never gave its final answer
// (it may have delivered it).
constexpr std::int32_t MaybeDelivered = static_cast<std::int32_t>(0x80040222);
// An address whose local part is not ASCII, to a server that does not offer
// SMTPUTF8; the description is the address as shown by shownAddress.
constexpr std::int32_t NeedsSmtpUtf8 = static_cast<std::int32_t>(0x80040223);
// The server cut the line inside DATA while the message went: it did not go.
constexpr std::int32_t DroppedInMessage = static_cast<std::int32_t>(0x80040224);
// The server cut the line after the whole message went, before its final
// answer: it may have delivered it.
constexpr std::int32_t DroppedAfterMessage = static_cast<std::int32_t>(0x80040225);
// The session was cancelled before the whole message went: it did not go.
constexpr std::int32_t Cancelled = static_cast<std::int32_t>(0x80040226);
// The session was cancelled after the whole message went, while its final
// answer was awaited: it may have been delivered.
constexpr std::int32_t CancelledAfterMessage = static_cast<std::int32_t>(0x80040227);
// Any other failure of the transport (TLS, certificate, protocol).
constexpr std::int32_t TransportFailed = static_cast<std::int32_t>(0x80040220);

} // namespace mail

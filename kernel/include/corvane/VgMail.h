#pragma once
// Mail with one attachment through the system's mail program. On a desktop
// (DISPLAY or WAYLAND_DISPLAY set) that is xdg-email, which opens the user's
// mail client with the message ready to send; otherwise a sendmail program
// (on the PATH, or /usr/sbin/sendmail, /usr/lib/sendmail), which gets the
// message as RFC 5322 text with a MIME attachment. The program is run
// directly with an argument vector, never through a shell.
#include <cstdint>

#include "corvane/corvane_export.h"

// A mail session: an open session is a non-zero value from VgOpenMail.
using LHANDLE = std::uintptr_t;

// 1 with *session open; 0 when this system has no mail program (after a
// message that says so) or session is null.
CORVANE_EXPORT unsigned VgOpenMail(void* parent, LHANDLE* session);
// Hands a message to the mail program: subject, note (the body text) and
// the recipient's address (an "SMTP:" prefix is dropped) go in when they are
// non-empty texts, line breaks in the subject and address become blanks.
// 0 when the mail program accepted the message; 1 otherwise: no open
// session, an attachment that cannot be read, no recipient for sendmail, an
// address that begins with "-", or a mail program that failed.
CORVANE_EXPORT bool VgSendMail(void* parent, LHANDLE session, char* attachment, char* note,
                               char* recipient, char* subject);
// 1 when the session was open and is closed now; 0 otherwise.
CORVANE_EXPORT unsigned VgCloseMail(void* parent, LHANDLE session);
// Removes the file: 1 when removed, else 0.
CORVANE_EXPORT unsigned VgDeleteMail(char* path);

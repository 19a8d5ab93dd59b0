/*
 * Gives the login name of the process's real user, from the user database first, then from the
 * login session, else an empty string.
 */
#include "dvplatform/DvUser.h"

#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace dvp {

std::string LogonUserName() {
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_name && found->pw_name[0])
        return found->pw_name;
    if (const char* login = getlogin())
        return login;
    return "";
}

} // namespace dvp

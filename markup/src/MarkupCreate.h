#pragma once
// The hand-over every creation tool ends with: the new markup gets the view
// record of its view, its creation command is built (verb, id, the command
// layer name, the tool's values, the attributes and the view) and sent while
// commands are on, and the markup goes to the current layer.
#include <string>

#include "corvane/VcString.h"
#include "MarkupCommand.h"

class VcEHMarkup;
class VcEntity;
class VcGL;

namespace redpen::detail {

// The view record's text of the context's current view.
std::string ViewText(VcGL* gl);

// The command text an entity composed for itself, completed with the id,
// the layer name and the view; empty while commands are off.
std::string Completed(const VcString& entityText, VcEntity* entity, const std::string& layer,
                      VcGL* gl);

class Creation {
public:
    // The view record and the command's head; the layer name is taken now,
    // before the markup is added.
    Creation(const char* verb, VcEHMarkup* tool, VcEntity* entity);
    // The attributes and the view (then the trailing text, when given) to
    // the host view.
    void Announce(const std::string* trailing = nullptr);
    // Announce, the tool back to step 1 with an empty point list, and the
    // markup handed over (the tool may be gone after it).
    short Finish(const std::string* trailing = nullptr);

    Command command;

private:
    VcEHMarkup* tool_;
    VcEntity* entity_;
};

} // namespace redpen::detail

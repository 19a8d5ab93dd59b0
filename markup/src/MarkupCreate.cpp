/*
 * Turns a finished markup into command text and hands it to its tool. A Creation writes the head
 * on construction, the caller adds its values to command, and Finish sends the text and then
 * passes the markup on.
 */
#include "MarkupCreate.h"

#include "corvane/VcGL.h"
#include "corvane/VcMarkupFile.h"
#include "corvane/VcModel.h"
#include "redpen/VcEHMarkup.h"
#include "MarkupTools.h"

namespace redpen::detail {

std::string ViewText(VcGL* gl) {
    if (!gl)
        return {};
    // Without a model the page counts as 1.
    const unsigned page = gl->model ? gl->model->curPage : 1;
    const VcString s =
        VgGetStringFromDBINFO(static_cast<int>(page), gl->GetCurWinDrawTol(), gl->view);
    return s.GetString() ? s.GetString() : "";
}

std::string Completed(const VcString& entityText, VcEntity* entity, const std::string& layer,
                      VcGL* gl) {
    if (!CommandsOn() || !entity || !entityText.GetString() || !*entityText.GetString())
        return {};
    return std::string(entityText.GetString()) + IdToken(entity->GetID()) + " [" + layer + "] " +
           ViewText(gl);
}

Creation::Creation(const char* verb, VcEHMarkup* tool, VcEntity* entity)
    : command(verb), tool_(tool), entity_(entity) {
    tool_->AttachView(entity_);
    command.Text(IdToken(entity_->GetID())).Text("[" + tool_->CommandLayerName() + "]");
}

void Creation::Announce(const std::string* trailing) {
    if (!CommandsOn())
        return;
    // This appends to command itself, so a second Announce would repeat the attributes.
    command.Attrib(entity_->attrib);
    const VcString head = command.Done();
    std::string text =
        std::string(head.GetString() ? head.GetString() : "") + ViewText(tool_->GetGL());
    if (trailing)
        text += " " + *trailing;
    tool_->SendCommand(text);
}

short Creation::Finish(const std::string* trailing) {
    Announce(trailing);
    // The tool is reset before the hand-over because it may no longer exist afterwards; nothing of
    // it is touched after that call.
    tool_->step = 1;
    tool_->RemoveAllPnt();
    return static_cast<short>(tool_->AddMarkupEntity(entity_, 1));
}

} // namespace redpen::detail

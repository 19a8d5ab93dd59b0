/*
 * Cuts the character stream into pieces for the handler: a data statement up to its "*", or a
 * whole "%" block, except that a macro block is handed over statement by statement. The state
 * lives in members, so a piece may span several Feed calls.
 */
#include "gbrfile/GbrTokenizer.h"

namespace photoplot::detail {

namespace {

bool StartsMacro(const std::string& block) {
    return block.size() >= 3 && block[0] == '%' && (block[1] == 'A' || block[1] == 'a') &&
           (block[2] == 'M' || block[2] == 'm');
}

} // namespace

void GbrTokenizer::Hand() {
    handler_.Piece(buffer_);
    buffer_.clear();
}

void GbrTokenizer::Feed(const char* data, size_t size) {
    for (size_t k = 0; k < size; ++k) {
        const char c = data[k];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r')
            continue;
        if (c == '%' && !inBlock_ && !buffer_.empty()) {
            // A statement that lost its "*" before a block still counts as
            // one: the block must not swallow it.
            Hand();
        }
        buffer_ += c;
        if (c == '%') {
            if (!inBlock_) {
                inBlock_ = true;
            } else {
                inBlock_ = false;
                macroBlock_ = false;
                Hand();
            }
        } else if (c == '*') {
            if (!inBlock_) {
                Hand();
            } else if (macroBlock_ || StartsMacro(buffer_)) {
                // Remembered because Hand empties the buffer: "%AMT*1,1,1,0,0*%" gives "%AMT*",
                // "1,1,1,0,0*" and "%".
                macroBlock_ = true;
                Hand();
            }
        }
    }
}

} // namespace photoplot::detail

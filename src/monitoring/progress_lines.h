#pragma once
// Where the monitoring operations write their progress: one coloured line per step, shown as
// it comes while the calls block (the monitoring window's memo, the batch command's standard
// output, a list in the tests).
#include <string>
#include <string_view>

namespace nimbo::monitoring {

// Black for progress, red for errors and refusals, green for success, the highlight colour
// for records already integrated or not found.
enum class LineColour { Black, Red, Green, Highlight };

// The colour as a word, for places without colours ("preto", "vermelho", "verde",
// "destaque").
std::string_view colourWord(LineColour colour);

class ProgressLines {
  public:
    virtual ~ProgressLines() = default;
    // One line; a window paints it before returning.
    virtual void exibirLog(const std::string& texto, LineColour cor) = 0;
};

}  // namespace nimbo::monitoring

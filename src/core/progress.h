#pragma once
// Progress of long work: a label, a bar, and a chance for a window to repaint.
#include <string>

namespace nimbo {

class Progress {
  public:
    virtual ~Progress() = default;
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual void setLabel(const std::string& text) = 0;
    virtual void setMaximum(int maximum) = 0;
    virtual void setPosition(int position) = 0;
    // Lets a window repaint; implementations throttle it, so calling it once per record
    // is cheap.
    virtual void repaint() = 0;
};

// Progress that goes nowhere (batch runs without a terminal, tests that do not look).
class NullProgress : public Progress {
  public:
    void show() override {}
    void hide() override {}
    void setLabel(const std::string&) override {}
    void setMaximum(int) override {}
    void setPosition(int) override {}
    void repaint() override {}
};

}  // namespace nimbo

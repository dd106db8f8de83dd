#pragma once
// Dialogs with answers given in advance and every message recorded: the batch command's
// non-interactive runs and the tests use it.
#include <deque>
#include <string>
#include <vector>

#include "core/dialogs.h"

namespace nimbo {

class ScriptedDialogs : public Dialogs {
  public:
    enum class Kind { Information, Warning, Error, Confirmation, OpenFile, SaveFile };
    struct Message {
        Kind kind;
        std::string text;
    };

    // Answer to every confirmation that has no queued answer.
    void setDefaultConfirmation(bool yes) { defaultConfirm_ = yes; }
    void queueConfirmation(bool yes) { confirms_.push_back(yes); }
    // File names returned by the open and save dialogs, in order (empty: cancelled).
    void queueFileName(std::string name) { files_.push_back(std::move(name)); }

    void information(const std::string& text) override { record(Kind::Information, text); }
    void warning(const std::string& text) override { record(Kind::Warning, text); }
    void error(const std::string& text) override { record(Kind::Error, text); }
    bool confirm(const std::string& text) override {
        record(Kind::Confirmation, text);
        if (confirms_.empty()) return defaultConfirm_;
        bool a = confirms_.front();
        confirms_.pop_front();
        return a;
    }
    std::string openFileName(const std::string& title, const std::vector<FileType>&) override {
        record(Kind::OpenFile, title);
        return nextFile();
    }
    std::string saveFileName(const std::string& title, const std::vector<FileType>&) override {
        record(Kind::SaveFile, title);
        return nextFile();
    }

    const std::vector<Message>& messages() const { return messages_; }
    // Texts of the messages of one kind, in order.
    std::vector<std::string> texts(Kind kind) const {
        std::vector<std::string> out;
        for (const auto& m : messages_)
            if (m.kind == kind) out.push_back(m.text);
        return out;
    }
    void clear() { messages_.clear(); }

  protected:
    virtual void record(Kind kind, const std::string& text) { messages_.push_back({kind, text}); }

  private:
    std::string nextFile() {
        if (files_.empty()) return {};
        std::string f = files_.front();
        files_.pop_front();
        return f;
    }

    std::vector<Message> messages_;
    std::deque<bool> confirms_;
    std::deque<std::string> files_;
    bool defaultConfirm_ = false;
};

}  // namespace nimbo

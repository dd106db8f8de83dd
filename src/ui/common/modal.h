#pragma once
// Every modal window of the library runs through execModal, so that the tests and the
// batch runs can stand in for the person (answer a box, look at a list, close it) without
// a nested event loop waiting for input.
#include <QDialog>
#include <functional>

namespace nimbo::ui {

// Runs `dialog` modally and gives its result (QDialog::exec() unless a runner is set).
int execModal(QDialog& dialog);

// Replaces how modal windows run; an empty function restores exec(). Returns the runner
// that was in place.
using ModalRunner = std::function<int(QDialog&)>;
ModalRunner setModalRunner(ModalRunner runner);

}  // namespace nimbo::ui

/*
 * Keeps one process-wide runner in a function-local static. execModal calls the runner when one is
 * set, and QDialog::exec() otherwise.
 */
#include "ui/common/modal.h"

namespace nimbo::ui {
namespace {
ModalRunner& runner() {
    static ModalRunner r;
    return r;
}
}  // namespace

int execModal(QDialog& dialog) {
    if (runner()) return runner()(dialog);
    return dialog.exec();
}

ModalRunner setModalRunner(ModalRunner r) {
    ModalRunner previous = std::move(runner());
    runner() = std::move(r);
    return previous;
}

}  // namespace nimbo::ui

#pragma once
// Files that appear under their name only once complete. Each is written under a temporary
// name in the same folder (".<name>.tmp": hidden, and not a name a planner picks up), which
// also reserves the name against other writers, and is then renamed in one step.
#include <functional>
#include <string>

#include "core/text/text_file.h"

namespace nimbo::text {

struct StagedName {
    std::string temporary;  // full path written to
    std::string final;      // full path it is published under
};

// The temporary of a final path: ".<file name>.tmp" in the same folder.
std::string temporaryPathOf(const std::string& finalPath);

// Finds the first name `stem` + extension, then `stem` + "_1" + extension, "_2", ... of
// `folder` that is free (no file has it and no other writer holds its temporary) and hands
// it to `reserve`, which takes the temporary and answers false when another writer got
// there first: the next name is tried then. Throws Error when no name is free.
StagedName reserveUniqueName(const std::string& folder, const std::string& stem,
                             const std::string& extension,
                             const std::function<bool(const StagedName&)>& reserve);

// Creates the temporary, empty; false when it exists already. Throws Error on any other
// failure (a missing folder, no permission).
bool createTemporary(const StagedName& name);

// A text file open on the temporary of the first free name stem.txt, stem_1.txt, ...
struct StagedTextFile {
    StagedName name;
    TextFile file;
};
StagedTextFile reserveUniqueTextFile(const std::string& folder, const std::string& stem);

// Makes the content of a written file durable (fsync); throws Error naming `shownName`.
void syncFile(const std::string& path, const std::string& shownName);
// Makes the names of a folder durable (fsync of the folder). Errors are ignored: some file
// systems cannot, and the rename itself has happened.
void syncFolder(const std::string& folder);
// Renames the temporary to the final name, replacing a file there; throws Error naming the
// final name.
void publishStaged(const StagedName& name);

}  // namespace nimbo::text

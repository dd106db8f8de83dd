/*
 * Builds the subcommand table once, on first call, in help order, each entry from its cmd_*.cpp
 * factory.
 */
#include "command.h"

namespace nimbo::cli {

const std::vector<Command>& commands() {
    static const std::vector<Command> list = {
        demoDbCommand(),        exportCommand(),  importCommand(), initialLoadCommand(),
        installSchemaCommand(), listsCommand(),   ravexCommand(),  returnsCommand(),
        sefazCommand(),         summaryCommand(),
    };
    return list;
}

}  // namespace nimbo::cli

/*
 * Stores blocks in order of definition and indexes them by case-folded name; emplace leaves an
 * existing entry alone when a name comes again.
 */
#include "dxf/blocks/block_table.h"

Block& BlockTable::define(std::string_view name, const double base[3]) {
    Block& block = blocks.emplace_back();
    block.name.assign(name);
    for (int i = 0; i < 3; ++i) block.base[i] = base[i];
    if (!name.empty()) byName.emplace(foldCase(name), count() - 1);
    return block;
}

int BlockTable::find(std::string_view name) const {
    auto found = byName.find(foldCase(name));
    return found == byName.end() ? NO_BLOCK : found->second;
}

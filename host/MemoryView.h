#pragma once
// CMemoryView: a read-only file over bytes that someone else owns, so that an archive can read a
// project or a record where it lies instead of from a copy. It is a joined view of one run.

#include "host/JoinedView.h"

#include <cstddef>
#include <string_view>

class CMemoryView : public CJoinedView {
public:
    // The bytes must outlive the view.
    CMemoryView(const void* data, std::size_t size)
        : CJoinedView({std::span<const BYTE>(static_cast<const BYTE*>(data), size)})
    {
    }
    explicit CMemoryView(std::string_view bytes) : CMemoryView(bytes.data(), bytes.size()) {}
};

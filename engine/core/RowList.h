#pragma once
// A node that shows rows by index (list views). The script driver reaches a
// row through it without knowing the widget classes.
#include <cstddef>

#include "engine/core/Node.h"

namespace engine {

class RowList {
public:
    virtual ~RowList() = default;
    virtual size_t rowCount() const = 0;
    // The row node showing the index, or null when it is not built (out of view).
    virtual NodePtr rowAt(size_t index) const = 0;
};

}  // namespace engine

// The one-level power stars chosen on a level's start panel: a value from the shop to the board.
#pragma once

struct PowerStarChoice {
    bool rowMissile = false;
    bool columnMissile = false;
    bool bombStar = false;

    int count() const {
        return (rowMissile ? 1 : 0) + (columnMissile ? 1 : 0) + (bombStar ? 1 : 0);
    }
    bool operator==(const PowerStarChoice& o) const {
        return rowMissile == o.rowMissile && columnMissile == o.columnMissile &&
               bombStar == o.bombStar;
    }
    bool operator!=(const PowerStarChoice& o) const { return !(*this == o); }
};

// One level's parameters: the five colour weights the board draws its stars with, the designer's
// level identifier and the tool bounds, which are kept as read although nothing consumes them.
#pragma once

#include <cstdint>

#include "platform/base/Ref.h"

// Shared between the level store and the boards built from it. Every field is 0 in a new
// record. Weight invariant (established by the loader, not by the setters): weights are never
// negative, at least one is positive, and the positive ones fill the leading slots, so a level
// with k colours has weights above 0 in slots 1 to k only.
class LevelData : public zv::Ref {
public:
    // An autoreleased record with every field 0.
    static LevelData* create();
    LevelData() = default;
    ~LevelData() override;
    virtual bool init();

    // Informational only: records are addressed by their position in the level list.
    virtual int32_t getLevelID() const { return levelID_; }
    virtual void setLevelID(int32_t value) { levelID_ = value; }

    // Relative weights of colour slots 1 to 5 in the board's colour draw; 0 takes a slot out.
    virtual int32_t getColor1_Weight() const { return color1Weight_; }
    virtual void setColor1_Weight(int32_t value) { color1Weight_ = value; }
    virtual int32_t getColor2_Weight() const { return color2Weight_; }
    virtual void setColor2_Weight(int32_t value) { color2Weight_ = value; }
    virtual int32_t getColor3_Weight() const { return color3Weight_; }
    virtual void setColor3_Weight(int32_t value) { color3Weight_ = value; }
    virtual int32_t getColor4_Weight() const { return color4Weight_; }
    virtual void setColor4_Weight(int32_t value) { color4Weight_ = value; }
    virtual int32_t getColor5_Weight() const { return color5Weight_; }
    virtual void setColor5_Weight(int32_t value) { color5Weight_ = value; }

    // Bounds attached to the four tools by the level designer.
    virtual int32_t getCross_Min() const { return crossMin_; }
    virtual void setCross_Min(int32_t value) { crossMin_ = value; }
    virtual int32_t getCross_Max() const { return crossMax_; }
    virtual void setCross_Max(int32_t value) { crossMax_ = value; }
    virtual int32_t getBomb_Min() const { return bombMin_; }
    virtual void setBomb_Min(int32_t value) { bombMin_ = value; }
    virtual int32_t getBomb_Max() const { return bombMax_; }
    virtual void setBomb_Max(int32_t value) { bombMax_ = value; }
    virtual int32_t getSameColor_Min() const { return sameColorMin_; }
    virtual void setSameColor_Min(int32_t value) { sameColorMin_ = value; }
    virtual int32_t getSameColor_Max() const { return sameColorMax_; }
    virtual void setSameColor_Max(int32_t value) { sameColorMax_ = value; }
    virtual int32_t getMissile_Min() const { return missileMin_; }
    virtual void setMissile_Min(int32_t value) { missileMin_ = value; }
    virtual int32_t getMissile_Max() const { return missileMax_; }
    virtual void setMissile_Max(int32_t value) { missileMax_ = value; }

private:
    int32_t levelID_ = 0;
    int32_t color1Weight_ = 0;
    int32_t color2Weight_ = 0;
    int32_t color3Weight_ = 0;
    int32_t color4Weight_ = 0;
    int32_t color5Weight_ = 0;
    int32_t crossMin_ = 0;
    int32_t crossMax_ = 0;
    int32_t bombMin_ = 0;
    int32_t bombMax_ = 0;
    int32_t sameColorMin_ = 0;
    int32_t sameColorMax_ = 0;
    int32_t missileMin_ = 0;
    int32_t missileMax_ = 0;
};

/*
 * Combines two sources: a flag held in memory for the process and the value UserData keeps;
 * setStored writes only the latter.
 */
#include "state/ReducedMotion.h"

#include "data/UserData.h"

namespace {
bool runWish = false;
}

bool ReducedMotion::isOn() {
    return runWish || UserData::getReduceMotion();
}

bool ReducedMotion::isStored() {
    return UserData::getReduceMotion();
}

void ReducedMotion::setStored(bool on) {
    UserData::setReduceMotion(on);
}

void ReducedMotion::setRunWish(bool on) {
    runWish = on;
}

bool ReducedMotion::hasRunWish() {
    return runWish;
}

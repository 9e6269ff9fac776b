/*
 * Empty bodies: a call here returns at once, whatever the level.
 */
#include "host/Analytics.h"

void Analytics::setAccount() {}

void Analytics::onBegin(int level) {}

void Analytics::onComplete(int level) {}

void Analytics::onFailed(int level) {}

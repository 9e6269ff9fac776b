// What a watched rewarded video grants: the host's one call back into the game.
#pragma once

// Grants one reward for a video the game asked for (DomobAdvertisement::showAwardRedeo), and
// nothing for a report with no video pending: a second report of one video, or a video nobody
// asked for, is logged and pays nothing. The reward is chosen in this order: a lucky-wheel spin
// when the wheel asked for the video (the stored lucky-video flag, cleared afterwards), else the
// continue of a lost level when the player asked for one (GAMEDATA's relive flag), else the
// currency shop's video reward. Each goes to its screen through GAMEDATA, which does nothing when
// that screen is not there.
//
// Game-loop thread only, like GAMEDATA.
void onCloseVideoAd();

// Makes onCloseVideoAd() the handler of zv::HostBridge::videoClosed(). This happens by itself
// when the library is loaded; calling it again does no harm, and a program linking the static
// library calls it once at start-up so that this file is linked in.
void registerVideoCallback();

// The league: every party of the game folder against every other, in both roles. Its core is in
// three parts, each with its header: the teams (league_teams.h), playing the pairs
// (league_play.h) and fitting the table of results (league_fit.h).
#pragma once

#include "league/league_fit.h"
#include "league/league_play.h"
#include "league/league_teams.h"

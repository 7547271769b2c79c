#include "analytics/AnalyticsGameFunctions.h"

#include "core/SingleInstance.h"
#include "analytics/CustomAnalytics.h"
#include "analytics/EventNames.h"
#include "core/Prefs.h"
#include "progress/PrefKeys.h"

namespace bg {
namespace {

std::string selectedLevel() { return std::to_string(Prefs::getInt(keys::SelectedLevel, 0)); }

}  // namespace

void AnalyticsGameFunctions::LogEvent() { CustomAnalytics::logLevelStarted("", ""); }
void AnalyticsGameFunctions::Yes_ExitPanel() { CustomAnalytics::logLevelStarted("Exit_Yes", ""); }
void AnalyticsGameFunctions::No_Exitpanel() { CustomAnalytics::logLevelStarted("Exit_No", ""); }
void AnalyticsGameFunctions::More_Mainmeu() { CustomAnalytics::logLevelStarted("More ", ""); }
void AnalyticsGameFunctions::Rateus_Mainmenu() { CustomAnalytics::logLevelStarted("Rate ", ""); }
void AnalyticsGameFunctions::Exitbtn_Mainmenu() { CustomAnalytics::logLevelStarted("Exit ", ""); }
void AnalyticsGameFunctions::Playbtn_Mainmenu() { CustomAnalytics::logLevelStarted("Play ", ""); }
void AnalyticsGameFunctions::PlayerSelectionbtn() {
    CustomAnalytics::logLevelStarted("PlayerSelectBtn", "PlayerSelection");
}
void AnalyticsGameFunctions::lvl_Backbtn() { CustomAnalytics::logLevelStarted("levelBackBtn", "levelSelection"); }
void AnalyticsGameFunctions::lvl_Playbtn() { CustomAnalytics::logLevelStarted("levelPlayBtn", "levelSelection"); }
void AnalyticsGameFunctions::lvl_Selectbtn() {
    CustomAnalytics::logLevelStarted(event_names::kLevelChosen, selectedLevel());
}
void AnalyticsGameFunctions::Pauselvlbtn() { CustomAnalytics::logLevelStarted("GP_Pause_Home", ""); }
void AnalyticsGameFunctions::Pasue_Restart() { CustomAnalytics::logLevelStarted("GP_Pause_Restart", ""); }
void AnalyticsGameFunctions::Pause_Resumebtn() { CustomAnalytics::logLevelStarted("GP_Resume", ""); }
void AnalyticsGameFunctions::Complete_Mainmenu() { CustomAnalytics::logLevelStarted("GP_Success_Home", ""); }
void AnalyticsGameFunctions::Complete_Nextbtn() {
    CustomAnalytics::logLevelStarted("CompleteNextBtn", selectedLevel());
}
void AnalyticsGameFunctions::MissionSelection(const std::string& name) {
    CustomAnalytics::logLevelStarted("MissionSelection", name);
}
void AnalyticsGameFunctions::lvl_fail() { CustomAnalytics::logLevelFailed("Fail", selectedLevel()); }
void AnalyticsGameFunctions::TimesUpLvlFail() { CustomAnalytics::logLevelFailed("TimesUp!!", selectedLevel()); }
void AnalyticsGameFunctions::lvl_win() {
    CustomAnalytics::logLevelCompleted(event_names::kLevelWon, selectedLevel());
}
void AnalyticsGameFunctions::Loading() {}

void AnalyticsGameFunctions::onCreate() { claimSingleInstance(instance, *this, {InstanceRule::LastWins}); }

void AnalyticsGameFunctions::describe(TypeBuilder<AnalyticsGameFunctions>& t) {
    using A = AnalyticsGameFunctions;
    t.op("LogEvent", &A::LogEvent);
    t.op("Yes_ExitPanel", &A::Yes_ExitPanel);
    t.op("No_Exitpanel", &A::No_Exitpanel);
    t.op("More_Mainmeu", &A::More_Mainmeu);
    t.op("Rateus_Mainmenu", &A::Rateus_Mainmenu);
    t.op("Exitbtn_Mainmenu", &A::Exitbtn_Mainmenu);
    t.op("Playbtn_Mainmenu", &A::Playbtn_Mainmenu);
    t.op("PlayerSelectionbtn", &A::PlayerSelectionbtn);
    t.op("lvl_Backbtn", &A::lvl_Backbtn);
    t.op("lvl_Playbtn", &A::lvl_Playbtn);
    t.op("lvl_Selectbtn", &A::lvl_Selectbtn);
    t.op("Pauselvlbtn", &A::Pauselvlbtn);
    t.op("Pasue_Restart", &A::Pasue_Restart);
    t.op("Pause_Resumebtn", &A::Pause_Resumebtn);
    t.op("Complete_Mainmenu", &A::Complete_Mainmenu);
    t.op("Complete_Nextbtn", &A::Complete_Nextbtn);
    t.op("MissionSelection", &AnalyticsGameFunctions::MissionSelection);
    t.op("lvl_fail", &A::lvl_fail);
    t.op("TimesUpLvlFail", &A::TimesUpLvlFail);
    t.op("lvl_win", &A::lvl_win);
    t.op("Loading", &A::Loading);
}

}  // namespace bg

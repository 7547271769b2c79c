#pragma once
// AnalyticsGameFunctions: one operation per user-interface or level-outcome event. Each builds the
// two name parts of its event and hands them to CustomAnalytics, which sends the event and logs it
// (and catches any SDK failure). `Loading` sends nothing.
//
//   operation            logger     first part          second part
//   LogEvent             started    ""                  ""
//   Yes_ExitPanel        started    "Exit_Yes"          ""
//   No_Exitpanel         started    "Exit_No"           ""
//   More_Mainmeu         started    "More "             ""
//   Rateus_Mainmenu      started    "Rate "             ""
//   Exitbtn_Mainmenu     started    "Exit "             ""
//   Playbtn_Mainmenu     started    "Play "             ""
//   PlayerSelectionbtn   started    "PlayerSelectBtn"   "PlayerSelection"
//   lvl_Backbtn          started    "levelBackBtn"      "levelSelection"
//   lvl_Playbtn          started    "levelPlayBtn"      "levelSelection"
//   lvl_Selectbtn        started    "LevelSelection"    level
//   Pauselvlbtn          started    "GP_Pause_Home"     ""
//   Pasue_Restart        started    "GP_Pause_Restart"  ""
//   Pause_Resumebtn      started    "GP_Resume"         ""
//   Complete_Mainmenu    started    "GP_Success_Home"   ""
//   Complete_Nextbtn     started    "CompleteNextBtn"   level
//   MissionSelection     started    "MissionSelection"  name
//   lvl_fail             failed     "Fail"              level
//   TimesUpLvlFail       failed     "TimesUp!!"         level
//   lvl_win              completed  "Success"           level
//
// `level` is keys::SelectedLevel (default 0) in plain decimal. The trailing spaces of "More ",
// "Rate ", "Exit " and "Play " are part of the event names. On creation the newest instance
// publishes itself in `instance`, replacing any earlier one.
#include <string>

#include "core/Component.h"
#include "core/Handle.h"
#include "core/content/Reflect.h"

namespace bg {

class AnalyticsGameFunctions : public Component {
public:
    static inline Weak<AnalyticsGameFunctions> instance;

    void LogEvent();
    void Yes_ExitPanel();
    void No_Exitpanel();
    void More_Mainmeu();
    void Rateus_Mainmenu();
    void Exitbtn_Mainmenu();
    void Playbtn_Mainmenu();
    void PlayerSelectionbtn();
    void lvl_Backbtn();
    void lvl_Playbtn();
    void lvl_Selectbtn();
    void Pauselvlbtn();
    void Pasue_Restart();
    void Pause_Resumebtn();
    void Complete_Mainmenu();
    void Complete_Nextbtn();
    void MissionSelection(const std::string& name);
    void lvl_fail();
    void TimesUpLvlFail();
    void lvl_win();
    void Loading();

    void onCreate() override;

    static void describe(TypeBuilder<AnalyticsGameFunctions>& t);
};

}  // namespace bg

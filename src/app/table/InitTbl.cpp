/*
 * Loads the static tables listed in tables(). init registers the data folders and keeps their
 * paths, then load reads the texts into TblManager and has it create the tables from them. Adding
 * a table takes an entry in the list, a row class and a larger array size.
 */
#include "app/table/InitTbl.h"

#include "app/table/TblManager.h"
#include "app/table/TblText.h"
#include "app/table/rows/TblRows.h"
#include "app/utils/Area.h"
#include "engine/base/Log.h"
#include "engine/services/FileSystem.h"

// These three stay empty until init fills them.
std::string TABLE_UPD_PATH;
std::string TABLE_PATH;
std::string TABLE_ANDROID_PATH;

namespace {
template <typename Row>
InitTbl::Table entry(std::string_view file) {
    // The file name is kept as a view, so it must outlive the list; string literals do. The lambda
    // builds an empty row of the concrete type for the table parser.
    return {Row::CLASS_NAME, file, [] { return std::make_unique<Row>(); }};
}
}  // namespace

// The size is part of the type: too many entries do not compile, while too few would leave blank
// entries at the end that load would also walk through.
const std::array<InitTbl::Table, 31>& InitTbl::tables() {
    static const std::array<Table, 31> list{
        entry<CardData>("card"),
        entry<ChengjiuData>("chengjiu"),
        entry<ChestinfoData>("chestinfo"),
        entry<DailytaskData>("dailytask"),
        entry<ExpData>("exp"),
        entry<FaceData>("face"),
        entry<ItemData>("item"),
        entry<MailData>("mail"),
        entry<PointsData>("points"),
        entry<RoomlistruleData>("roomlistrule"),
        entry<SoundData>("sound"),
        entry<SpreeData>("spree"),
        entry<SpinandgoData>("spinandgo"),
        entry<TournamentData>("tournament"),
        entry<VipData>("vip"),
        entry<ViplevelData>("viplevel"),
        entry<ActivitiesData>("activities"),
        entry<SigninData>("signin"),
        entry<LivenessData>("liveness"),
        entry<LivenessrewardData>("livenessreward"),
        entry<FeedData>("feed"),
        entry<LocalnotificationData>("localnotification"),
        entry<CaishenData>("caishen"),
        entry<RechargegiftData>("rechargegift"),
        entry<RewardcenterData>("rewardcenter"),
        entry<TokenwheelData>("tokenwheel"),
        entry<CaishenrechargeData>("caishenrecharge"),
        entry<GametipsData>("gametips"),
        entry<SecretaryData>("secretary"),
        entry<ProductlistData>("productlist"),
        entry<QuestionData>("question"),
    };
    return list;
}

void InitTbl::init() {
    // The folders must be on the search path before load, which asks for files by bare name.
    const AreaDataPaths paths = addAreaDataSearchPaths("sourcetable");
    TABLE_UPD_PATH = paths.upd;
    TABLE_PATH = paths.res;
    TABLE_ANDROID_PATH = paths.android;
    load();
}

void InitTbl::load() {
    auto& fs = engine::FileSystem::instance();
    auto& mgr = TblManager::instance();
    for (const Table& t : tables()) {
        std::string file(t.file);
        // The entry "card" reads "card_UTF8.txt". A file that cannot be read becomes an empty
        // text, so the remaining tables still load.
        std::string text = fs.readFile(file + "_UTF8.txt").value_or(std::string{});
        engine::debugLog(2, file, ": ", tbltext::pieceCount(text));
        mgr.setTblStr(file, std::string(tbltext::prepare(text)));
    }
    // A second pass, so the texts of all tables are in the manager before the first one is
    // created.
    for (const Table& t : tables()) mgr.Create(t.rowClass, std::string(t.file), t.className);
}

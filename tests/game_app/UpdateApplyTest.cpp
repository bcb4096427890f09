/*
 * Runs the start-up update step on an update folder filled by each test and checks what it leaves
 * on disk and in the globals. Most cases write a list and its staged files, then call start(),
 * which sets the boot values, prepares the list and applies it. The checks then read VERSION,
 * SVN_VERSION, fileList and the clientVersion file. clientVersion outlives a start and decides
 * whether archives are unpacked again, so cases with several starts depend on what the earlier one
 * left there. The last two cases reach the same step through the update scene.
 */
#include "AppFixture.h"
#include "ZipMaker.h"
#include "app/scenes/UpdateScene.h"
#include "engine/services/Md5.h"

using engine::Value;

class UpdateApplyTest : public AppFixture {
protected:
    std::string listPath() const { return upd() + LIST_FILENAME; }
    void writeList(const Value& list) { write(listPath(), list.dump()); }
    // One start up to the apply step and its results, as the update scene runs it.
    UpdateApply::Result start() {
        // Set again on each call, because a second start() in a test stands for a new launch of
        // the client.
        boot::initBootValues("windows");
        UpdateApply::Prepared p = UpdateApply::prepare();
        // EXPECT, not ASSERT: ASSERT returns without a value, which does not compile in a function
        // that returns a Result.
        EXPECT_TRUE(p.available);
        return UpdateApply::apply(p.list);
    }
    // The code is computed from data, so the entry passes only while the file of that name holds
    // exactly these bytes; the caller has to write that file itself.
    static Value stageEntry(const std::string& name, const std::string& data, const char* act) {
        return Value{{"name", name}, {"code", UpdateApply::contentDigest(data)}, {"act", act}};
    }
};

TEST_F(UpdateApplyTest, DigestIsTakenOverTheUpperCaseHexText) {
    const std::string bytes("\x0a\xff", 2);
    // The bytes 0a ff become the four characters 0AFF, leading zero included, and the MD5 is taken
    // over that text.
    EXPECT_EQ(UpdateApply::contentDigest(bytes), engine::md5Hex("0AFF"));
    write(upd() + "f.bin", bytes);
    EXPECT_TRUE(UpdateApply::digestTest(upd() + "f.bin", Value(engine::md5Hex("0AFF"))));
    // The code itself may be in either letter case, but the hashed text may not: the MD5 of 0aff
    // is a different digest and fails below, as does the MD5 of the raw bytes.
    EXPECT_TRUE(UpdateApply::digestTest(upd() + "f.bin", Value(engine::md5HexUpper("0AFF"))));
    EXPECT_FALSE(UpdateApply::digestTest(upd() + "f.bin", Value(engine::md5Hex(bytes))));
    EXPECT_FALSE(UpdateApply::digestTest(upd() + "f.bin", Value(engine::md5Hex("0aff"))));
    // Without a code the file's presence is enough; a missing file never passes.
    EXPECT_TRUE(UpdateApply::digestTest(upd() + "f.bin", Value()));
    EXPECT_FALSE(UpdateApply::digestTest(upd() + "nothing.bin", Value()));
}

// Lists that must not be used: each gives the default list, nothing is applied.
TEST_F(UpdateApplyTest, UnusableListsFallBackToTheDefault) {
    // The rejected names are those that leave the update folder or mean the folder itself. For
    // example, id/../../x steps back out of id, then out of the update folder, and ends beside it.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"not JSON", "ver = 2.0.5"},
        {"a script", "return {ver='2.0.5'}"},
        {"not an object", "[1,2]"},
        {"no ver", R"({"SvnVersion":"15100","stage":[]})"},
        {"ver a number", R"({"ver":2,"SvnVersion":"15100"})"},
        {"stage not a list", R"({"ver":"2.0.5","SvnVersion":"15100","stage":{"name":"a"}})"},
        {"entry without a name", R"({"ver":"2.0.5","SvnVersion":"15100","stage":[{"act":"zip"}]})"},
        {"absolute name", R"({"ver":"2.0.5","SvnVersion":"15100","stage":[{"name":"/etc/passwd"}]})"},
        {"parent segment", R"({"ver":"2.0.5","SvnVersion":"15100","stage":[{"name":"id/../../x"}]})"},
        {"remove outside", R"({"ver":"2.0.5","SvnVersion":"15100","remove":[{"name":"..","act":"dir"}]})"},
        {"remove the folder itself", R"({"ver":"2.0.5","SvnVersion":"15100","remove":[{"name":"./","act":"dir"}]})"},
        {"SvnVersion not digits", R"({"ver":"2.0.5","SvnVersion":"15a"})"},
    };
    for (const auto& [what, text] : cases) {
        SCOPED_TRACE(what);
        write(listPath(), text);
        // keep.txt lies in the parent of the update folder, so the remove entry named \"..\" would
        // delete it if it were carried out.
        write(tmp + "keep.txt", "kept");
        auto r = start();
        // Falling back to the default list counts as a pass, unlike a readable list with a failing
        // stage entry, which gives false and the version UNKNOWN.
        EXPECT_TRUE(r.passed);
        EXPECT_EQ(fileList, UpdateApply::defaultList());
        EXPECT_EQ(VERSION, "2.0.0");
        EXPECT_EQ(read(upd() + "clientVersion"), "2.0.0");
        EXPECT_EQ(read(tmp + "keep.txt"), "kept");
    }
}

TEST_F(UpdateApplyTest, AbsentListOnFirstStartWritesTheBuiltInVersion) {
    for (const char* platform : {"windows", "android"}) {
        SCOPED_TRACE(platform);
        // prepare() and apply() are called directly here because start() fixes the platform to
        // windows and does not hand out fromFile.
        boot::initBootValues(platform);
        auto p = UpdateApply::prepare();
        ASSERT_TRUE(p.available);
        EXPECT_FALSE(p.fromFile);
        // In the second round clientVersion still holds 2.0.0 from the windows round, and apply
        // must replace it with 2.11.0.
        UpdateApply::apply(p.list);
        EXPECT_EQ(VERSION, std::string(platform) == "android" ? "2.11.0" : "2.0.0");
        EXPECT_EQ(read(upd() + "clientVersion"), VERSION);
    }
}

TEST_F(UpdateApplyTest, ListOfAnOlderBuildRemovesTheAreaFolder) {
    write(upd() + "id/views/old.png", "old");
    write(upd() + "global/views/other.png", "other");
    // The build number decides, not ver: 2.0.9 is above the built-in 2.0.0, but 15000 is below the
    // built-in 15100, so the list is set aside. Its stage is not checked either, since id/x.pkg is
    // never written and the start still passes.
    writeList(Value{{"ver", "2.0.9"},
                    {"SvnVersion", "15000"},
                    {"info", "old notes"},
                    {"stage", Value::array({Value{{"name", "id/x.pkg"}, {"act", "load"}}})}});
    auto r = start();
    EXPECT_TRUE(r.passed);
    EXPECT_TRUE(r.loaded.empty());
    EXPECT_EQ(VERSION, "2.0.0");
    EXPECT_EQ(SVN_VERSION, "15100");
    EXPECT_FALSE(engine::FileSystem::exists(upd() + "id"));
    EXPECT_TRUE(engine::FileSystem::exists(upd() + "global/views/other.png"));
    // The list file itself stays until the updater stores a newer one.
    EXPECT_TRUE(engine::FileSystem::exists(listPath()));
}

TEST_F(UpdateApplyTest, FailingStageEntryDropsTheWholeList) {
    write(upd() + "a.zip", "aaa");
    write(upd() + "b.zip", "bbb");
    write(upd() + "victim.txt", "stays");
    // b.zip carries the MD5 of its raw bytes instead of the MD5 of their hex text 626262, so its
    // digest test fails. The entry for a.zip is valid, yet it must not be unpacked, and the remove
    // entry must not run either.
    Value list{{"ver", "2.0.5"},
               {"SvnVersion", "15200"},
               {"info", "new notes"},
               {"stage", Value::array({stageEntry("a.zip", "aaa", "zip"),
                                       Value{{"name", "b.zip"}, {"code", engine::md5Hex("bbb")}, {"act", "zip"}}})},
               {"remove", Value::array({Value{{"name", "victim.txt"}}})}};
    writeList(list);
    auto r = start();
    EXPECT_FALSE(r.passed);
    EXPECT_EQ(VERSION, "UNKNOWN");
    // UNKNOWN matches no list version, so the next list that passes is unpacked whatever its
    // number.
    EXPECT_EQ(read(upd() + "clientVersion"), "UNKNOWN");
    EXPECT_FALSE(engine::FileSystem::exists(listPath()));
    EXPECT_EQ(read(upd() + "victim.txt"), "stays");
    EXPECT_TRUE(r.unpacked.empty());
    // Notes and build number are taken whatever the outcome; fileList keeps the list.
    EXPECT_EQ(VERSION_INFO, "new notes");
    EXPECT_EQ(SVN_VERSION, "15200");
    EXPECT_EQ(fileList["ver"], "2.0.5");
    // The staged files stay for the updater to reuse.
    EXPECT_TRUE(engine::FileSystem::exists(upd() + "a.zip"));
}

TEST_F(UpdateApplyTest, GoodListUnpacksItsArchivesOncePerVersion) {
    makeZip(upd() + "id_res.zip", {{"id/views/bg.png", "new bg"}, {"id/sourcetable/id_ID/card_UTF8.txt", "t"}});
    // Read back from disk because the digest must cover the finished archive, not the contents put
    // into it.
    const std::string zipData = read(upd() + "id_res.zip");
    write(upd() + "gone.txt", "x");
    write(upd() + "id/stale/a.png", "x");
    // Besides the plain cases, the list names the same archive again with another act, which is
    // accepted but not unpacked, and asks to remove a file that does not exist, which must not
    // fail the start.
    Value list{{"ver", "2.0.7"},
               {"SvnVersion", "15100"},
               {"stage", Value::array({stageEntry("id_res.zip", zipData, "zip"),
                                       Value{{"name", "id_res.zip"}, {"act", "other"}}})},
               {"remove", Value::array({Value{{"name", "gone.txt"}}, Value{{"name", "id/stale"}, {"act", "dir"}},
                                        Value{{"name", "never-there.txt"}}})}};
    writeList(list);

    auto r = start();
    EXPECT_TRUE(r.passed);
    EXPECT_EQ(r.unpacked.size(), 1u);
    EXPECT_EQ(VERSION, "2.0.7");
    EXPECT_EQ(read(upd() + "clientVersion"), "2.0.7");
    EXPECT_EQ(read(upd() + "id/views/bg.png"), "new bg");
    EXPECT_FALSE(engine::FileSystem::exists(upd() + "gone.txt"));
    EXPECT_FALSE(engine::FileSystem::exists(upd() + "id/stale"));

    // The same version again: nothing is unpacked (a changed file stays changed).
    write(upd() + "id/views/bg.png", "changed since");
    // The list file stays after a passing start, so it is read again here. clientVersion now
    // equals its ver, 2.0.7, and that is what stops the unpacking.
    r = start();
    EXPECT_TRUE(r.passed);
    EXPECT_TRUE(r.unpacked.empty());
    EXPECT_EQ(read(upd() + "id/views/bg.png"), "changed since");

    // After a failed start ("UNKNOWN"), a passing list unpacks again.
    write(upd() + "clientVersion", "UNKNOWN");
    r = start();
    EXPECT_EQ(r.unpacked.size(), 1u);
    EXPECT_EQ(read(upd() + "id/views/bg.png"), "new bg");
}

TEST_F(UpdateApplyTest, ArchiveThatDoesNotUnpackWholeIsRetriedAtTheNextStart) {
    // The digest will match, so the list passes; it is the entry climbing out of the update folder
    // that keeps the archive from unpacking whole.
    makeZip(upd() + "evil.zip", {{"../escape.txt", "out"}, {"id/ok.txt", "in"}});
    const std::string zipData = read(upd() + "evil.zip");
    writeList(Value{
        {"ver", "2.0.8"}, {"SvnVersion", "15100"}, {"stage", Value::array({stageEntry("evil.zip", zipData, "zip")})}});
    // An earlier version is stored first so that the test can tell an untouched clientVersion from
    // a rewritten one.
    write(upd() + "clientVersion", "2.0.6");
    auto r = start();
    EXPECT_TRUE(r.passed);
    EXPECT_TRUE(r.unpackFailed);
    EXPECT_FALSE(engine::FileSystem::exists(tmp + "escape.txt"));
    EXPECT_EQ(VERSION, "2.0.8");
    // VERSION moves on to 2.0.8 while the file keeps 2.0.6. The difference makes the next start
    // unpack again; storing 2.0.8 here would end the retries.
    EXPECT_EQ(read(upd() + "clientVersion"), "2.0.6");
    r = start();
    EXPECT_TRUE(r.unpackFailed) << "tried again";
}

TEST_F(UpdateApplyTest, NewerBuildNumberIsTakenAndLoadPackagesAreMountedEveryStart) {
    write(upd() + "code.pkg", "pkg");
    writeList(Value{
        {"ver", "2.0.4"}, {"SvnVersion", "15300"}, {"stage", Value::array({stageEntry("code.pkg", "pkg", "load")})}});
    // The second round finds clientVersion already at 2.0.4. That would skip a zip entry, but a
    // load entry has to be mounted on each start.
    for (int i = 0; i < 2; ++i) {
        auto r = start();
        EXPECT_EQ(r.loaded, std::vector<std::string>{upd() + "code.pkg"});
        // Still one package after the second round, so the global list is replaced and does not
        // grow with each start.
        EXPECT_EQ(LOADED_PACKAGES, r.loaded);
        EXPECT_EQ(SVN_VERSION, "15300");
    }
}

TEST_F(UpdateApplyTest, UnavailableUpdateFolderStartsAtOnceWithoutAList) {
    // A plain file takes the folder's name, so the update folder cannot be created.
    write(tmp + "upd", "a file where the folder should be");
    engine::director().replaceScene(engine::Node::create<UpdateScene>());
    framesToLogin();
    // Null, not the default list: with no usable folder the apply step is passed over, and VERSION
    // keeps its boot value.
    EXPECT_TRUE(fileList.is_null());
    EXPECT_NE(WndManager::instance().getWnd("loginwnd"), nullptr);
    EXPECT_EQ(VERSION, "2.0.0");
}

TEST_F(UpdateApplyTest, MissingOpeningAnimationStillAppliesAndStarts) {
    write(upd() + "a.txt", "a");
    // The entry has neither code nor act, so the presence of a.txt is enough for it to pass.
    writeList(Value{{"ver", "2.0.2"}, {"SvnVersion", "15100"}, {"stage", Value::array({Value{{"name", "a.txt"}}})}});
    auto scene = engine::Node::create<UpdateScene>();
    engine::director().replaceScene(scene);
    // Replacing the scene does not apply the list by itself; that happens during the frames run
    // below.
    EXPECT_FALSE(scene->applied());
    framesToLogin();
    EXPECT_TRUE(scene->applied());
    EXPECT_EQ(VERSION, "2.0.2");
    EXPECT_NE(WndManager::instance().getWnd("loginwnd"), nullptr);
}

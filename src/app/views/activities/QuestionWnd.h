#pragma once
// The questionnaire: an intro page, then ten questions from the question table,
// each answered with one of up to four answers, the tenth with a free note as
// well; the answers go to the server in one request and the window closes.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "app/app/Wnd.h"
#include "engine/base/Value.h"
#include "engine/ui/Widgets.h"

class NoteInput;

class QuestionWnd : public Wnd {
public:
    static constexpr const char* INTRO_LAYOUT = "Activity/question/question.json";
    static constexpr const char* PAGE_LAYOUT = "Activity/question/question2.json";
    static constexpr int QUESTION_NUM = 10;
    static constexpr int ANSWER_NUM = 4;
    static constexpr size_t MAX_WORD = 50;
    static constexpr float ROW_PITCH = 70;

    QuestionWnd();
    ~QuestionWnd() override;
    // Builds the window; the opener adds it to the running scene.
    static std::shared_ptr<QuestionWnd> create();

    void selectAnswer(int i);  // 1..4
    void start();              // the intro's start button
    void next();               // the page's next button

    int question() const { return question_; }
    int chosen() const { return chosen_; }
    const std::vector<int>& answers() const { return answers_; }
    bool introShown() const;
    bool answerShown(int i) const;
    std::string answerText(int i) const;
    std::string questionText() const;
    std::shared_ptr<NoteInput> note() const { return note_; }

protected:
    void onOpen() override;

private:
    void showQuestion(int n);

    engine::WidgetPtr intro_, page_;
    std::shared_ptr<engine::Text> questionLabel_;
    std::array<std::shared_ptr<engine::Text>, ANSWER_NUM> answerTexts_;
    std::array<engine::SpritePtr, ANSWER_NUM> dots_;
    std::array<engine::Vec2, ANSWER_NUM> textHome_{}, dotHome_{};
    engine::SpritePtr highlight_;
    engine::ButtonPtr next_;
    std::shared_ptr<NoteInput> note_;
    int question_ = 1;
    int chosen_ = 0;
    std::vector<int> answers_;
};

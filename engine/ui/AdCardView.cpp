/*
 * Mirrors the local provider's running ad in a card of interface elements. At the end of each
 * frame Refresh asks the provider for the ad: with none it hides the card, otherwise it builds the
 * elements if they are missing, fits the panel to the screen and writes what changed. The shown*
 * fields cache what the texts and the skip control last displayed. Control flows back through the
 * skip button alone, whose click goes to the provider; the card reacts to the result at a later
 * refresh.
 */
#include "engine/ui/AdCardView.h"

#include "engine/core/GameObject.h"
#include "engine/services/Advertising.h"
#include "engine/services/LocalAdProvider.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <glm/vec4.hpp>

#include <algorithm>
#include <cmath>
#include <string>

namespace engine {
namespace {

// The alpha of 0.82 leaves the game dimly visible behind the card; the other colours here are
// opaque.
constexpr glm::vec4 kShade{0.02f, 0.03f, 0.05f, 0.82f};
constexpr glm::vec4 kPanel{0.12f, 0.14f, 0.18f, 1};
constexpr glm::vec4 kHeader{0.2f, 0.23f, 0.3f, 1};
constexpr glm::vec4 kAccent{1, 0.8f, 0.15f, 1};
constexpr glm::vec4 kPicture{0.05f, 0.06f, 0.08f, 1};
constexpr glm::vec4 kTrack{0.25f, 0.27f, 0.32f, 1};
constexpr glm::vec4 kPale{0.72f, 0.75f, 0.8f, 1};
constexpr glm::vec4 kSkipReady{0.95f, 0.95f, 0.95f, 1};
constexpr glm::vec4 kSkipWaiting{0.24f, 0.26f, 0.31f, 1};
constexpr glm::vec4 kDark{0.08f, 0.09f, 0.11f, 1};

/// A rectangle of `size` at `position` from its parent's centre.
GameObject* Element(const char* name, GameObject* parent, glm::vec2 position, glm::vec2 size) {
    GameObject* o = GameObject::Create(name, parent);
    o->transform.SetLocalPosition({position, 0});
    o->AddComponent<RectTransform>()->sizeDelta = size;
    return o;
}

// Shapes let the pointer through unless asked otherwise, so decoration such as the header or
// progress bar never becomes the hit object.
Image* Fill(GameObject* o, const glm::vec4& color, bool takesPointer = false) {
    return o->AddComponent<Image>([&](Image& i) {
        i.color = color;
        i.raycastTarget = takesPointer;
    });
}

// Labels never take the pointer, so a tap on the word "Skip" lands on the button face behind it.
Text* Label(GameObject* o, std::string text, float size, const glm::vec4& color, Text::Alignment alignment = Text::Alignment::Center) {
    return o->AddComponent<Text>([&](Text& t) {
        t.text = std::move(text);
        t.fontSize = size;
        t.color = color;
        t.alignment = alignment;
        t.raycastTarget = false;
    });
}

// No advertising system, no local provider and no running ad all come out as null, so Refresh has
// a single case for hiding the card.
const LocalAdProvider::Card* ShownCard() {
    Advertising* ads = Engine::Get().FindSystem<Advertising>();
    const LocalAdProvider* local = ads ? ads->Local() : nullptr;
    return local ? local->Showing() : nullptr;
}

// Rounds up, so 4.2 s reads 5, and stops at 1, so the last moment never reads 0. That also leaves
// 0 free to mean "can skip now" in Refresh.
int WholeSeconds(float seconds) { return std::max(1, int(std::ceil(seconds))); }

}  // namespace

void AdCardView::OnPhase(FramePhase phase, float) {
    if (phase == FramePhase::EndOfFrame) Refresh();
}

void AdCardView::Build() {
    GameObject* root = GameObject::Create(kName);
    // Screen-space canvases scale by the screen's shorter side, so the card fits from 4:3 to 21:9.
    canvas_ = Handle(root->AddComponent<Canvas>([](Canvas& c) { c.sortingOrder = kSortingOrder; }));
    root_ = Handle(root);

    GameObject* shade = GameObject::Create("Shade", root);
    shade->AddComponent<RectTransform>([](RectTransform& r) {
        r.anchorMin = {0, 0};
        r.anchorMax = {1, 1};
        r.sizeDelta = {0, 0};
    });
    Fill(shade, kShade, true);  // the game under the card takes no pointer

    GameObject* panel = Element("Panel", root, {0, 0}, {kPanelWidth, kPanelHeight});
    Fill(panel, kPanel, true);
    panel_ = Handle(panel);

    // Panel positions count from its centre: top is 260, and inner is 800, which leaves a margin
    // of 40 on each side.
    const float top = kPanelHeight / 2, inner = kPanelWidth - 80;
    GameObject* header = Element("Header", panel, {0, top - 32}, {kPanelWidth, 64});
    Fill(header, kHeader);
    GameObject* badge = Element("Badge", header, {-kPanelWidth / 2 + 56, 0}, {64, 36});
    Fill(badge, kAccent);
    Label(Element("Label", badge, {0, 0}, {64, 36}), "<b>AD</b>", 24, kDark);
    // The title is 640 wide and centred at -440 + 110 + 320 = -10, so it starts at x = -330, while
    // the badge ends at -352.
    const float titleWidth = kPanelWidth - 240;  // from just right of the badge
    title_ = Handle(Label(Element("Title", panel, {-kPanelWidth / 2 + 110 + titleWidth / 2, top - 32}, {titleWidth, 64}), "", 30,
                          {1, 1, 1, 1}, Text::Alignment::Left));

    GameObject* picture = Element("Picture", panel, {0, 40}, {inner, 280});
    Fill(picture, kPicture);
    Label(Element("Headline", picture, {0, 40}, {inner - 40, 80}), "<b>Local test ad</b>", 52, kAccent);
    Label(Element("Body", picture, {0, -40}, {inner - 40, 60}), "Played by the game in place of an ad network's video", 24,
          kPale);

    GameObject* progress = Element("Progress", panel, {0, -124}, {inner, 10});
    Fill(progress, kTrack);
    // The bar keeps its full width and is revealed from its fill amount, so Refresh sets one
    // number and never resizes it.
    fill_ = Handle(Fill(Element("Fill", progress, {0, 0}, {inner, 10}), kAccent));
    fill_->type = Image::Type::Filled;
    fill_->fillMethod = Image::FillMethod::Horizontal;

    // Centred at -400 + 210, a 420 wide label begins at -400, in line with the picture's left
    // edge. The skip button likewise ends at 280 + 120 = 400, the picture's right edge.
    countdown_ = Handle(Label(Element("Countdown", panel, {-inner / 2 + 210, -178}, {420, 50}), "", 30, {1, 1, 1, 1},
                              Text::Alignment::Left));
    GameObject* skip = Element("Skip", panel, {inner / 2 - 120, -178}, {240, 64});
    skipFace_ = Handle(Fill(skip, kSkipWaiting, true));
    skip_ = Handle(skip->AddComponent<Button>());
    // The provider is looked up at each click instead of captured, so the listener holds no
    // pointer that could outlive it. Button::Press tests interactable first, which Refresh turns
    // on only once the ad can be skipped.
    skip_->onClick.AddListener([] {
        if (Advertising* ads = Engine::Get().FindSystem<Advertising>())
            if (LocalAdProvider* local = ads->Local()) local->PressSkip();
    });
    skipLabel_ = Handle(Label(Element("Label", skip, {0, 0}, {240, 64}), "", 30, kPale));
    note_ = Handle(Label(Element("Note", panel, {0, -232}, {inner, 36}), "", 20, kPale));

    GameObject::DontDestroyOnLoad(root);
}

void AdCardView::Refresh() {
    const LocalAdProvider::Card* card = ShownCard();
    if (!card) {
        if (root_ && root_->ActiveSelf()) root_->SetActive(false);
        // WholeSeconds gives at least 1 and the skip state at least 0, so -1 matches neither and
        // the next ad writes its texts afresh, even if it is of the same kind.
        shownKind_ = shownSeconds_ = shownSkip_ = -1;
        return;
    }
    if (!root_) Build();
    if (!root_->ActiveSelf()) root_->SetActive(true);

    // Fitted to the screen: the canvas is 720 units high, and as wide as the screen's aspect makes it.
    canvas_->ApplyScreenPlacement();
    const glm::vec2 area = canvas_->Size();
    // Keeps 20 units free on each side and never enlarges the panel. On a 720 x 1280 screen the
    // area is 720 wide, so fit is 680 / 880, about 0.77; at 1280 x 720 it stays 1.
    const float fit = std::min({1.0f, (area.x - 40) / kPanelWidth, (area.y - 40) / kPanelHeight});
    // The floor keeps the scale positive when the area is no larger than the margins.
    panel_->transform.SetLocalScale(glm::vec3(std::max(fit, 0.05f)));

    const bool rewarded = card->kind == AdKind::Rewarded;
    if (int(card->kind) != shownKind_) {
        shownKind_ = int(card->kind);
        title_->text = rewarded ? "Rewarded video" : "Advertisement";
        note_->text = rewarded ? "Watch it to the end for the reward: a skipped ad gives none" : "";
    }
    // An ad without a length counts as fully played, which avoids a division by zero.
    fill_->SetFillAmount(card->length > 0 ? card->elapsed / card->length : 1);
    if (const int seconds = WholeSeconds(card->Remaining()); seconds != shownSeconds_) {
        shownSeconds_ = seconds;
        countdown_->text = (rewarded ? "Reward in " : "Ends in ") + std::to_string(seconds) + " s";
    }
    // 0 stands for ready and anything higher for the seconds left: 2.3 s until the skip reads
    // "Skip in 3". The provider's canSkip decides, not the countdown, so the button stays locked
    // at 1 until the provider agrees.
    if (const int skipIn = card->canSkip ? 0 : WholeSeconds(card->UntilSkip()); skipIn != shownSkip_) {
        shownSkip_ = skipIn;
        skip_->interactable = skipIn == 0;
        skipFace_->color = skipIn == 0 ? kSkipReady : kSkipWaiting;
        skipLabel_->color = skipIn == 0 ? kDark : kPale;
        skipLabel_->text = skipIn == 0 ? "<b>Skip</b>" : "Skip in " + std::to_string(skipIn);
    }
}

}  // namespace engine

#include "scenes/kit_scene.hpp"

#include <string>
#include <vector>

#include "platform/core/engine.hpp"
#include "platform/core/scenes.hpp"
#include "platform/storage/data_files.hpp"
#include "platform/ui/animation_player.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/ui_builder.hpp"
#include "retention/achievements.hpp"
#include "retention/character_selection.hpp"
#include "retention/collectibles.hpp"
#include "retention/currency_manager.hpp"
#include "retention/daily_challenges.hpp"
#include "retention/daily_rewards.hpp"
#include "retention/example_script.hpp"
#include "retention/kit_config.hpp"
#include "retention/player_level.hpp"
#include "retention/retention.hpp"
#include "retention/toast.hpp"
#include "retention/ui/character_selection_panel.hpp"
#include "retention/ui/collectibles_panel.hpp"
#include "retention/ui/currency_purchase.hpp"
#include "retention/ui/currency_quantity.hpp"
#include "retention/ui/daily_challenges_panel.hpp"
#include "retention/ui/daily_rewards_panel.hpp"
#include "retention/ui/player_level_panel.hpp"
#include "retention/ui/player_xp.hpp"
#include "retention/web.hpp"
#include "scenes/ui_clips.hpp"

#ifndef GAME_SCENES_DIR
#define GAME_SCENES_DIR "scenes"
#endif

namespace scenes {

using namespace platform;
using namespace retention;

namespace {

const Color kPanel{0.96f, 0.95f, 0.90f, 1};
const Color kInk{0.15f, 0.15f, 0.2f, 1};
const Color kButton{1.0f, 0.80f, 0.30f, 1};

Text& label(Engine& e, GameObject& parent, std::string name, Vec2 at, Vec2 size, std::string text, float font = 24) {
    Text& t = addText(createUiObject(e, std::move(name), parent, at, size), std::move(text), font);
    t.color = kInk;
    return t;
}

Image& picture(Engine& e, GameObject& parent, std::string name, Vec2 at, Vec2 size) {
    return createUiObject(e, std::move(name), parent, at, size).addComponent<Image>();
}

GameObject& panel(Engine& e, GameObject& parent, std::string name, Vec2 at, Vec2 size, Color color = kPanel) {
    GameObject& p = createUiObject(e, std::move(name), parent, at, size);
    p.addComponent<Image>().color = color;
    return p;
}

Button& button(Engine& e, GameObject& parent, std::string name, Vec2 at, Vec2 size, std::string text,
               std::function<void()> onClick = {}) {
    Button& b = createButton(e, std::move(name), parent, at, size, std::move(text));
    if (auto* img = b.targetGraphic.get()) img->color = kButton;
    if (onClick) b.onClick.addListener(std::move(onClick));
    if (GameObject* l = b.gameObject().transform().children().front().get())
        if (auto* t = l->getComponent<Text>()) t->fontSize = 20;
    return b;
}

// A tappable card: a picture that is its own button, with no label of its own.
Button& cardButton(Engine& e, GameObject& parent, std::string name, Vec2 at, Vec2 size) {
    GameObject& g = createUiObject(e, std::move(name), parent, at, size);
    auto& image = g.addComponent<Image>();
    image.color = kButton;
    auto& b = g.addComponent<Button>();
    b.targetGraphic = Ref<Image>(image);
    return b;
}

Slider& bar(Engine& e, GameObject& parent, std::string name, Vec2 at, Vec2 size) {
    GameObject& g = createUiObject(e, std::move(name), parent, at, size);
    return g.addComponent<Slider>();
}

// The toast strip: anchored to the bottom of its parent, stretched across it.
GameObject& toastTemplate(Engine& e) {
    GameObject& t = e.createTemplate("ToastPanel");
    auto& rt = t.addComponent<RectTransform>();
    rt.anchorMin = Vec2(0, 0);
    rt.anchorMax = Vec2(1, 0);
    rt.pivot = Vec2(0.5f, 0);
    rt.sizeDelta = Vec2(0, 80);
    t.addComponent<Image>().color = Color{0.1f, 0.1f, 0.15f, 0.9f};
    GameObject& text = createUiObject(e, "Text", t, Vec2(0), Vec2(0));
    auto* trt = text.getComponent<RectTransform>();
    trt->anchorMin = Vec2(0);
    trt->anchorMax = Vec2(1);
    addText(text, "", 30);
    return t;
}

GameObject& purchaseTemplate(Engine& e) {
    GameObject& p = e.createTemplate("CurrencyPurchasePanel");
    auto& rt = p.addComponent<RectTransform>();
    rt.sizeDelta = Vec2(720, 420);
    p.addComponent<Image>().color = kPanel;
    auto& purchase = p.addComponent<CurrencyPurchase>();
    purchase.heightWithoutHeader = 320;
    for (int j = 0; j < 2; ++j) {
        GameObject& slot = createUiObject(e, "Holding" + std::to_string(j), p, Vec2(-150.0f + 300.0f * float(j), 160), Vec2(260, 60));
        PendingQuanity q;
        q.qtPanel = slot.ref();
        q.currencyImage = Ref<Image>(picture(e, slot, "Image", Vec2(-90, 0), Vec2(48, 48)));
        q.currencyQt = Ref<Text>(label(e, slot, "Quantity", Vec2(30, 0), Vec2(160, 50), "0", 28));
        slot.setActive(false);
        purchase.pendingQuantities.push_back(q);
    }
    for (int i = 0; i < 3; ++i) {
        Button& b = button(e, p, "Option" + std::to_string(i), Vec2(-230.0f + 230.0f * float(i), -20), Vec2(200, 240), "");
        SinglePanel option;
        option.buyButton = Ref<Button>(b);
        option.currencyBuyImage = Ref<Image>(picture(e, b.gameObject(), "BuyImage", Vec2(0, 60), Vec2(90, 90)));
        option.currencyBuyQuantityText = Ref<Text>(label(e, b.gameObject(), "BuyQuantity", Vec2(0, -10), Vec2(180, 40), "", 30));
        option.currencySpendImage = Ref<Image>(picture(e, b.gameObject(), "SpendImage", Vec2(-40, -80), Vec2(40, 40)));
        option.currencySpendQuantityText = Ref<Text>(label(e, b.gameObject(), "SpendQuantity", Vec2(30, -80), Vec2(100, 40), "", 26));
        purchase.optionPanels.push_back(option);
    }
    Ref<CurrencyPurchase> self(purchase);
    button(e, p, "Close", Vec2(320, 170), Vec2(60, 60), "X", [self] {
        if (CurrencyPurchase* c = self.get()) c->Close();
    });
    return p;
}

}  // namespace

std::filesystem::path defaultKitConfigFile() { return std::filesystem::path(GAME_SCENES_DIR) / "retention_kit.json"; }

Retention& createKitObject(Engine& e, const std::filesystem::path& configFile) {
    GameObject& kitObject = e.createObject("Retention");
    auto& kit = kitObject.addComponent<Retention>();
    kit.configFile = configFile;
    Ref<Retention> ref(kit);
    const char* names[] = {"DailyRewards", "PlayerLevel",  "CurrencyManager",    "Toast",        "Web",
                           "Achievements", "DailyChallenges", "Constants", "CharacterSelection", "Collectibles"};
    std::vector<GameObject*> child;
    for (const char* n : names) child.push_back(&e.createObject(n, &kitObject));
    for (int switched : {0, 1, 5, 6, 8, 9}) child[size_t(switched)]->setActive(false);
    child[0]->addComponent<DailyRewards>().retention = ref;
    child[1]->addComponent<PlayerLevel>().retention = ref;
    auto& currencies = child[2]->addComponent<CurrencyManager>();
    currencies.retention = ref;
    currencies.buyPanelTemplate = purchaseTemplate(e).ref();
    auto& toast = child[3]->addComponent<Toast>();
    toast.retention = ref;
    toast.toastPanelTemplate = toastTemplate(e).ref();
    child[4]->addComponent<Web>();
    child[5]->addComponent<Achievements>().retention = ref;
    child[6]->addComponent<DailyChallenges>().retention = ref;
    child[8]->addComponent<retention::CharacterSelection>().retention = ref;
    child[9]->addComponent<retention::Collectibles>().retention = ref;
    return kit;
}

namespace {

void buildKitScene(Engine& e, const std::filesystem::path& configFile) {
    // The layout follows the configuration (a refused one gives an empty layout: the kit logs why).
    KitSettings layout;
    loadKitConfig(configFile, layout);

    GameObject& canvas = createCanvas(e, "Canvas");
    createKitObject(e, configFile);
    GameObject& exampleObject = e.createObject("ExampleScript");
    auto& example = exampleObject.addComponent<ExampleScript>();
    example.dieAchievementId = layout.exampleDieAchievementId;
    Ref<ExampleScript> ex(example);

    // Counters of the in-game currencies, top left.
    float x = -560;
    for (const IGCurrency& c : layout.currency.currencies) {
        if (c.iap) continue;
        GameObject& counter = panel(e, canvas, "Counter " + c.id, Vec2(x, 320), Vec2(170, 56));
        picture(e, counter, "Image", Vec2(-55, 0), Vec2(40, 40));
        label(e, counter, "Quantity", Vec2(25, 0), Vec2(110, 50), "0", 28);
        counter.addComponent<CurrencyQuantity>().currencyId = c.id;
        x += 185;
    }

    // Level badge, top right.
    GameObject& badge = panel(e, canvas, "PlayerLevel", Vec2(520, 320), Vec2(220, 64));
    label(e, badge, "PlayerLevel", Vec2(0, 12), Vec2(200, 30), "Level1", 24);
    Slider& badgeBar = bar(e, badge, "Slider", Vec2(0, -18), Vec2(200, 14));
    (void)badgeBar;
    badge.addComponent<UI::PlayerLevel>();

    // Daily challenges, right column.
    GameObject& challenges = panel(e, canvas, "DailyChallenges", Vec2(430, 60), Vec2(400, 420));
    label(e, challenges, "Title", Vec2(0, 185), Vec2(380, 36), "Daily challenges", 26);
    auto& challengePanel = challenges.addComponent<UI::DailyChallenges>();
    for (int i = 0; i < 3; ++i) {
        GameObject& row = panel(e, challenges, "Row" + std::to_string(i), Vec2(0, 100.0f - 120.0f * float(i)),
                                Vec2(380, 110), Color{1, 1, 1, 0.9f});
        UI::DailyChallenges::UI r;
        r.row = row.ref();
        r.challengeNameText = Ref<Text>(label(e, row, "Name", Vec2(-40, 30), Vec2(280, 32), "", 22));
        r.challengeProgressSlider = Ref<Slider>(bar(e, row, "Progress", Vec2(-40, 0), Vec2(280, 14)));
        r.challengeProgressText = Ref<Text>(label(e, row, "ProgressText", Vec2(-40, -26), Vec2(200, 28), "", 20));
        r.challengeRewardImage = Ref<Image>(picture(e, row, "RewardImage", Vec2(140, 28), Vec2(32, 32)));
        r.challengeRewardAmount = Ref<Text>(label(e, row, "RewardAmount", Vec2(140, -4), Vec2(80, 28), "", 20));
        r.challengeDoneImage = Ref<Image>(picture(e, row, "Done", Vec2(140, -36), Vec2(30, 30)));
        r.challengeDoneImage->color = Color{0.2f, 0.7f, 0.3f, 1};
        r.challengeSkipButton = Ref<Button>(button(e, row, "Skip", Vec2(140, -36), Vec2(80, 30), "Skip"));
        GameObject& skipped = createUiObject(e, "Skipped", row, Vec2(140, -36), Vec2(90, 30));
        addText(skipped, "Skipped", 18).color = kInk;
        r.skipped = skipped.ref();
        Image& cover = picture(e, row, "Cover", Vec2(0), Vec2(380, 110));
        cover.color = Color{0.96f, 0.95f, 0.90f, 0};
        r.hidePanel = Ref<Image>(cover);
        challengePanel.ui.push_back(r);
    }

    // Characters, centre (hidden until asked for).
    GameObject& characters = panel(e, canvas, "CharacterPanel", Vec2(-150, 60), Vec2(520, 420));
    GameObject& strip = createUiObject(e, "Cards", characters, Vec2(0), Vec2(520, 360));
    Button& card = cardButton(e, strip, "Card", Vec2(0), Vec2(300, 320));
    picture(e, card.gameObject(), "Picture", Vec2(0, 50), Vec2(160, 160));
    picture(e, card.gameObject(), "Currency", Vec2(-40, -80), Vec2(36, 36));
    label(e, card.gameObject(), "Price", Vec2(30, -80), Vec2(100, 36), "", 26);
    label(e, card.gameObject(), "Name", Vec2(0, -130), Vec2(280, 36), "", 26);
    auto& characterPanel = characters.addComponent<UI::CharacterSelection>();
    characterPanel.singlePanelTemplate = card.gameObject().ref();
    characterPanel.charactersPanel = Ref<RectTransform>(strip.getComponent<RectTransform>());
    Ref<UI::CharacterSelection> cp(characterPanel);
    button(e, characters, "Previous", Vec2(-220, -180), Vec2(60, 50), "<", [cp] { if (cp) cp->Previous(); });
    button(e, characters, "Next", Vec2(220, -180), Vec2(60, 50), ">", [cp] { if (cp) cp->Next(); });
    characters.setActive(false);

    // Collectibles (opened by a new unlock or its button).
    GameObject& collectibles = panel(e, canvas, "CollectiblesPanel", Vec2(-150, 40), Vec2(560, 560));
    GameObject& bigCard = panel(e, collectibles, "Card", Vec2(0, 195), Vec2(200, 140), Color{1, 1, 1, 1});
    GameObject& unlockedBadge = createUiObject(e, "Unlocked", bigCard, Vec2(70, 50), Vec2(90, 30));
    addText(unlockedBadge, "Unlocked", 16).color = kInk;
    Text& cardName = label(e, collectibles, "CardName", Vec2(0, 100), Vec2(400, 36), "", 26);
    GameObject& cardsStrip = panel(e, collectibles, "AllCards", Vec2(0, 0), Vec2(540, 150), Color{0.9f, 0.9f, 0.9f, 1});
    auto* stripRect = cardsStrip.getComponent<RectTransform>();
    stripRect->anchorMin = stripRect->anchorMax = Vec2(0.5f, 0);  // (0, 0): along the panel's bottom edge
    stripRect->pivot = Vec2(0.5f, 0);
    GameObject& content = createUiObject(e, "Content", cardsStrip, Vec2(0), Vec2(540, 150));
    auto* contentRect = content.getComponent<RectTransform>();
    contentRect->anchorMin = contentRect->anchorMax = Vec2(0, 0.5f);
    contentRect->pivot = Vec2(0, 0.5f);
    Button& listCard = cardButton(e, content, "ListCard", Vec2(0), Vec2(100, 130));
    auto* listRect = listCard.gameObject().getComponent<RectTransform>();
    listRect->anchorMin = listRect->anchorMax = Vec2(0, 0.5f);
    picture(e, listCard.gameObject(), "Picture", Vec2(0, 15), Vec2(80, 80));
    label(e, listCard.gameObject(), "Name", Vec2(0, -50), Vec2(100, 26), "", 16);
    auto& collectiblesUi = collectibles.addComponent<UI::Collectibles>();
    collectiblesUi.cardImage = Ref<Image>(bigCard.getComponent<Image>());
    collectiblesUi.cardT = Ref<RectTransform>(bigCard.getComponent<RectTransform>());
    collectiblesUi.unlocked = unlockedBadge.ref();
    collectiblesUi.cardName = Ref<Text>(cardName);
    collectiblesUi.allCardsPanel = Ref<RectTransform>(cardsStrip.getComponent<RectTransform>());
    collectiblesUi.scrollContent = Ref<RectTransform>(contentRect);
    collectiblesUi.scrollCardTemplate = listCard.gameObject().ref();
    Ref<UI::Collectibles> cu(collectiblesUi);
    button(e, collectibles, "List", Vec2(-200, 245), Vec2(120, 50), "List", [cu] { if (cu) cu->ToggleList(); });
    button(e, collectibles, "Close", Vec2(200, 245), Vec2(120, 50), "Close", [cu] { if (cu) cu->Close(); });
    collectibles.setActive(false);
    example.collectiblesPanel = collectibles.ref();

    // XP result (opened on a level-up).
    GameObject& xp = panel(e, canvas, "PlayerXpPanel", Vec2(-150, 60), Vec2(420, 320));
    auto& xpUi = xp.addComponent<PlayerXP>();
    xpUi.playerLevelText = Ref<Text>(label(e, xp, "Level", Vec2(0, 110), Vec2(380, 44), "", 34));
    xpUi.totalXPText = Ref<Text>(label(e, xp, "Total", Vec2(-90, 40), Vec2(170, 36), "", 24));
    xpUi.maxXPText = Ref<Text>(label(e, xp, "Max", Vec2(90, 40), Vec2(170, 36), "", 24));
    xpUi.xpSlider = Ref<Slider>(bar(e, xp, "Bar", Vec2(0, 0), Vec2(360, 18)));
    Text& gained = label(e, xp, "Gained", Vec2(0, -50), Vec2(200, 40), "", 30);
    gained.gameObject().addComponent<AnimationPlayer>();
    xpUi.xpGainedText = Ref<Text>(gained);
    GameObject& tag = createUiObject(e, "LevelUp", xp, Vec2(0, -95), Vec2(200, 36));
    addText(tag, "Level up!", 28).color = Color{0.8f, 0.3f, 0.1f, 1};
    tag.setActive(false);
    xpUi.levelUpTag = tag.ref();
    Ref<GameObject> xpRef = xp.ref();
    button(e, xp, "Close", Vec2(0, -140), Vec2(140, 44), "Close", [xpRef] { if (xpRef) xpRef->setActive(false); });
    xp.setActive(false);
    example.playerXpPanel = xp.ref();

    // Daily reward (opened when a reward is rolled).
    GameObject& reward = panel(e, canvas, "DailyRewardPanel", Vec2(-150, 60), Vec2(420, 360));
    auto& rewardUi = reward.addComponent<UI::DailyRewards>();
    rewardUi.dayText = Ref<Text>(label(e, reward, "Day", Vec2(0, 130), Vec2(380, 44), "", 34));
    rewardUi.rewardImage = Ref<Image>(picture(e, reward, "RewardImage", Vec2(0, 20), Vec2(140, 140)));
    rewardUi.qtyText = Ref<Text>(label(e, reward, "Quantity", Vec2(0, -80), Vec2(380, 40), "", 30));
    Ref<UI::DailyRewards> ru(rewardUi);
    button(e, reward, "Claim", Vec2(0, -140), Vec2(160, 50), "Claim", [ru] { if (ru) ru->Claim(); });
    reward.setActive(false);
    example.dailyRewardPanel = reward.ref();

    // The example's buttons, along the bottom.
    std::string firstCurrency, challengeAction = "jump";
    for (const IGCurrency& c : layout.currency.currencies)
        if (!c.iap && firstCurrency.empty()) firstCurrency = c.id;
    GameObject& bar1 = createUiObject(e, "Buttons", canvas, Vec2(-150, -250), Vec2(860, 120));
    Ref<GameObject> charactersRef = characters.ref(), challengesRef = challenges.ref();
    struct B {
        const char* text;
        std::function<void()> fn;
    };
    const std::vector<B> buttons = {
        {"+20 coins", [ex, firstCurrency] { if (ex) ex->AddCurrency(firstCurrency); }},
        {"Buy coins", [ex, firstCurrency] { if (ex) ex->ShowCurrencyPanel(firstCurrency); }},
        {"Jump", [ex, challengeAction] { if (ex) ex->DailyChallengeAction(challengeAction); }},
        {"Coin", [ex] { if (ex) ex->DailyChallengeAction("coin"); }},
        {"+50 XP", [ex] { if (ex) ex->AddXp(50); }},
        {"Die", [ex] { if (ex) ex->Die(); }},
        {"Collect", [ex] { if (ex) ex->SendCollectibleAction("play"); }},
        {"Cards", [ex] { if (ex) ex->ShowCollectibles(); }},
        {"Characters", [charactersRef] { if (charactersRef) charactersRef->setActive(!charactersRef->activeSelf()); }},
        {"Challenges", [challengesRef] { if (challengesRef) challengesRef->setActive(!challengesRef->activeSelf()); }},
        {"New day", [ex] { if (ex) ex->CompleteOneDay(); }},
        {"Achievements", [ex] { if (ex) ex->ServiceAchievements(); }},
    };
    for (size_t i = 0; i < buttons.size(); ++i)
        button(e, bar1, buttons[i].text, Vec2(-360.0f + 144.0f * float(i % 6), i < 6 ? 30.0f : -30.0f), Vec2(136, 50),
               buttons[i].text, buttons[i].fn);
}

}  // namespace

void registerKitScene(Engine& engine, const std::filesystem::path& configFile) {
    registerUiClips();
    engine.scenes().add("Kit", [configFile](Engine& e) { buildKitScene(e, configFile); });
}

}  // namespace scenes

// The tile record carried by every tile, on the board and in the tray.
#pragma once
#include "engine/object.h"

class GameManager;

class Objectscript : public eng::Component {
public:
    bool Selected = false;
    bool tweening = false;
    bool tweening1 = false;
    int posx = 0;
    int posy = 0;
    int pair = 0;
    eng::Handle<GameManager> GMobject;
    static bool& Nonclickable();  // game-wide, in the game's context
    int objectID = 0;

    // The controller whose board (AllObjects) holds this tile, null for tray copies: it
    // keeps count of its shown tiles as they show and hide.
    eng::Handle<GameManager> board;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    // The tile's button.
    void selectButton();
    // The tile's "Move" animation has completed.
    void tweeningcompleted();
};

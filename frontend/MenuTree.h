// MenuTree: the game's menus: their look (title font, button styles, slider and progress looks)
// and their 22 pages with every item, built into the menu manager in a fixed order: the order of
// the page list and of the profile's records.
#pragma once

class CMenuManager;

// Builds the look, then the pages "Chargement", "Accueil", "Quitter", "Internet", "Config",
// "Reglages", "Commandes", "OptionsAffichage", "BoatControl", "KraControl", "OtherControl",
// "InstrumentControl", "MenuEndGame", "MenuInGame", "F1Menu", "ERREUR_LOAD", "Credits1" to
// "Credits6". False when a sprite, font texture or item cannot be made: the box with the caption
// "Menu : fichier MenuTovrel.scr" names what failed.
bool BuildMenuTree(CMenuManager& manager);

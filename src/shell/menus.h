// The pull-down menus as the screen shows them: titles and their columns in
// the bar, items, neighbours and help lines.
#pragma once
#include <cstdint>

#include "textui/screen.h"

// What the program does for an item.
enum class MenuAction : uint8_t {
    EditMotionValues,    // "Alterar Valores"
    EditTimeOptions,     // "Opções" of "Dados"
    Visualize,           // "Visualizar"
    EditDisplayOptions,  // "Opções" of "Gráficos"
    ShowAbout,           // "Sobre..."
};

struct MenuItem {
    const char* text;  // UTF-8
    MenuAction action;
};

constexpr int menu_count = 3;
constexpr int menu_items_maximum = 2;
constexpr int menu_help_lines = 12;

// One pull-down menu: its title in the bar, its items, its neighbours in the
// ring that Left and Right walk, and the lines of its help (F1).
struct PullDownMenu {
    const char* title;  // with the blanks that frame it in the bar
    uint8_t title_column;
    uint8_t item_count;
    MenuItem items[menu_items_maximum];
    uint8_t left_neighbour, right_neighbour;
    const char* help[menu_help_lines];
};

// Indexed by menu number - 1: "Dados", "Gráficos", "Ajuda".
inline constexpr PullDownMenu pull_down_menus[menu_count] = {
    {" Dados ",
     3,
     2,
     {{"Alterar Valores", MenuAction::EditMotionValues}, {"Opções", MenuAction::EditTimeOptions}},
     3,
     2,
     {
         "Ajuda sobre o menu Dados:",
         "",
         "Alterar Valores - Altera os valores das seguintes grandezas:",
         "                      * Amplitude do movimento;",
         "                      * Constante de Fase;",
         "                      * Constante Elástica da Mola;",
         "                      * Massa do Corpo;",
         "                      * Coeficiente de Atrito.",
         "",
         "Opções - Modifica os valores do Intervalo de Tempo utilizado",
         "         nos cálculos e do Tempo Inicial, a partir do qual o",
         "         movimento iniciará.",
     }},
    {" Gráficos ",
     12,
     2,
     {{"Visualizar", MenuAction::Visualize}, {"Opções", MenuAction::EditDisplayOptions}},
     1,
     3,
     {
         "Ajuda sobre o menu Gráficos:",
         "",
         "Visualizar - Entra no modo gráfico. Apresenta os valores",
         "             calculados da posição, velocidade, aceleração,",
         "             energias (mecânica, potencial e cinética),",
         "             período da oscilação, freqüência, freqüência",
         "             angular e força atuante no corpo. Além disso,",
         "             mostra os gráficos do deslocamento, velocidade,",
         "             aceleração e energias e a animação do sistema",
         "             corpo-mola.",
         "Opções - Modifica o modo e a velocidade de exibição do",
         "         gráfico e a escala do tempo (eixo X) dos gráficos.",
     }},
    {" Ajuda ",
     24,
     1,
     {{"Sobre...", MenuAction::ShowAbout}},
     2,
     1,
     {
         "Ajuda sobre o menu Ajuda:",
         "",
         "Sobre... - Mostra informações sobre o Programa Quirto 1.0.",
         "",
         "",
         "",
         "",
         "",
         "",
         "",
         "",
         "",
     }},
};

// The record of a menu number, 1 to 3.
constexpr const PullDownMenu& pull_down_menu(int number) { return pull_down_menus[number - 1]; }

// The bar's titles, as the kit draws them.
inline constexpr BarTitle menu_bar_titles[menu_count] = {
    {pull_down_menus[0].title, pull_down_menus[0].title_column},
    {pull_down_menus[1].title, pull_down_menus[1].title_column},
    {pull_down_menus[2].title, pull_down_menus[2].title_column},
};
// The desktop and the menu bar, erasing any menu or box; leaves blue on
// light grey.
inline void redraw_menu_frame() { redraw_frame(menu_bar_titles); }

#include "help/help.h"
#include "platform/console.h"
#include "shell/screen.h"
#include "shell/shell.h"

namespace {

constexpr int help_lines = 12;

const char* const dados_help[help_lines] = {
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
};

const char* const graficos_help[help_lines] = {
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
};

const char* const ajuda_help[help_lines] = {
    "Ajuda sobre o menu Ajuda:",
    "",
    "Sobre... - Mostra informações sobre o Programa Quirto 1.0.",
    "", "", "", "", "", "", "", "", "",
};

}  // namespace

void show_menu_help() {
    text_box = {8, 6, 65, 15};
    text_background(3);
    text_color(1);
    draw_box();
    text_background(7);
    text_color(1);
    goto_xy(36, 6);
    write_text(" Ajuda ");

    const char* const* lines = dados_help;
    if (menu.current_menu == 2)
        lines = graficos_help;
    else if (menu.current_menu == 3)
        lines = ajuda_help;

    text_background(3);
    text_color(1);
    for (int i = 1; i <= help_lines; ++i) {
        goto_xy(11, 7 + i);
        write_text(lines[i - 1]);
    }
    show_press_any_key();
}

import "./design/index.css";
import { leaveOutAbsentFontsOnceStyled } from "./design/fontStack";
import { startPage } from "./shell/startPage";

// Before the first render, so no layout looks for the fonts the shell found absent.
leaveOutAbsentFontsOnceStyled(document, (globalThis as { __BC_ABSENT_FONTS__?: unknown }).__BC_ABSENT_FONTS__);

const element = document.getElementById("root");
if (element) void startPage(element);

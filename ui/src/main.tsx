import "./design/index.css";
import { startPage } from "./shell/startPage";

const element = document.getElementById("root");
if (element) void startPage(element);

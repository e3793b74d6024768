% Script file using command syntax to set up figures and the display format.
clc
close all
clear all
format long g
warning off all
warning('off', 'demo:divideByZero');

t = linspace(0, 2*pi, 200);
y1 = sin(t);
y2 = cos(t);

figure
hold on
grid on
plot(t, y1, 'b-', 'LineWidth', 2);
plot(t, y2, 'r--');
axis tight
xlabel('t (rad)');
ylabel('amplitude');
title('Sine and cosine');
legend('sin', 'cos', 'Location', 'best');
hold off

format short
disp done
warning on all
more off

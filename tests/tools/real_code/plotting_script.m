% A figure with two axes, labels, a legend and a callback.
close all; clear; clc;
t = linspace(0, 2*pi, 200);
y1 = sin(t);
y2 = cos(t);
fig = figure('Name', 'Waves', 'NumberTitle', 'off', 'Color', 'w');
subplot(2, 1, 1);
h = plot(t, y1, 'r-', t, y2, 'b--', 'LineWidth', 1.5);
grid on;
hold on
plot(t(1:20:end), y1(1:20:end), 'ko');
hold off
xlabel('t [s]'); ylabel('amplitude');
title(sprintf('Two waves, %d samples', numel(t)));
legend({'sin', 'cos'}, 'Location', 'best');
axis([0 2*pi -1.1 1.1]);
ax = subplot(2, 1, 2);
bar(ax, histc(y1, -1:0.25:1));
set(ax, 'XTickLabel', {}, 'FontSize', 9);
set(h(1), 'Color', [0.8 0.1 0.1]);
btn = uicontrol('Style', 'pushbutton', 'String', 'Close', ...
    'Units', 'normalized', 'Position', [0.85 0.01 0.13 0.06], ...
    'Callback', @(src, evt) close(fig));
colormap(gray(64));
drawnow;
saveas(fig, fullfile(tempdir, 'waves.png'));

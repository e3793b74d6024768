% Function file with nested functions sharing variables; every function closed by end.
function [total, history] = nested_functions(values)
    total = 0;
    history = zeros(1, 0);
    scale = 2;

    for k = 1:numel(values)
        accumulate(values(k));
    end

    report();

    function accumulate(v)
        % Nested: sees and changes total, history and scale of the outer function.
        total = total + scale * v;
        history(end+1) = total;
        if total > 100
            scale = halve(scale);
        end

        function r = halve(s)
            r = s / 2;
        end
    end

    function report()
        fprintf('%d steps, total %g\n', numel(history), total);
    end
end

function y = helper_after_nested(x)
    % A local function after the main one, also closed by end.
    y = x .^ 2;
end
